// Text between Qt and the engine: the engine keeps Windows-1251 bytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace truth::ui {

/// Windows-1251 bytes to a QString.
QString FromCp1251(std::string_view bytes);

/// A QString to Windows-1251, one byte per UTF-16 unit; units the code page
/// lacks become "?", as the Windows ANSI conversion does.
std::string ToCp1251(const QString& text);

}  // namespace truth::ui
