#include "ui/StartupFile.h"

#include <QAction>
#include <utility>

#include "ui/Unit1.h"

namespace truth::ui {

bool TPresetOpenServices::ExecuteOpen(TFileDialog& dialog) {
    if (!preset_) return inner_.ExecuteOpen(dialog);
    dialog.FileName = *std::exchange(preset_, std::nullopt);
    return true;
}

void OpenFileFromArguments(TForm1& form, TPresetOpenServices& services, const QStringList& arguments) {
    if (arguments.size() < 2) return;
    services.PresetOpen(arguments.at(1));
    form.N5->trigger();
}

}  // namespace truth::ui
