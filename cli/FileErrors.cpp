/*
 * Turns the numeric code of an InOutError into a TruthError that names the file and gives the
 * cause in Russian. The read and write variants differ only in their opening words and share one
 * mapping from code to cause. The path matters to that mapping only for a denied access, where the
 * file system is asked what lies there. The errors are returned, not thrown, so the caller has to
 * throw them.
 */
#include "cli/FileErrors.h"

#include <sys/stat.h>

#include <cerrno>

namespace truth::cli {
namespace {

// What lies at `path`, for the one code that stands for several causes.
std::string AccessDeniedReason(const std::string& path) {
    struct stat st {};
    // If stat itself fails, the general answer below is used. Regular files and pipes get it too.
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "это папка, а не файл";
        if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return "это устройство, а не файл";
    }
    return "доступ запрещён";
}

}  // namespace

std::string FileErrorReason(const InOutError& e, const std::string& path) {
    switch (e.Code()) {
        case kFileNotFound: return "файл не найден";
        case kInvalidFilename: return "недопустимое имя файла или нет такой папки";
        case kTooManyOpenFiles: return "открыто слишком много файлов";
        case kAccessDenied: return AccessDeniedReason(path);
        case kWriteFault: return "ошибка записи на устройство";
        case kReadFault: return "ошибка чтения с устройства";
        case kSharingViolation: return "файл занят";
        case kReadBeyondEnd: return "файл короче одной записи таблицы";
        case kDiskFull: return "диск заполнен";
        case ENXIO: return "у канала нет читателя или устройство недоступно";
        // An unlisted code still reaches the user as a number.
        default: return "ошибка ввода-вывода (код " + std::to_string(e.Code()) + ")";
    }
}

TruthError WriteFileError(const InOutError& e, const std::string& path) {
    return TruthError("Не удалось записать файл «" + path + "»: " + FileErrorReason(e, path));
}

TruthError ReadFileError(const InOutError& e, const std::string& path) {
    return TruthError("Не удалось прочитать файл «" + path + "»: " + FileErrorReason(e, path));
}

}  // namespace truth::cli
