// File errors as the command line reports them: the file named, and why in
// Russian. The file code keeps the classic English messages for the window.
#pragma once

#include <string>

#include "engine/TruthError.h"

namespace truth::cli {

/// Why a file could not be used, in Russian, for an InOutError of the file
/// code ("диск заполнен" for "Disk full"). `path` tells a folder from a
/// file the system refused.
std::string FileErrorReason(const InOutError& e, const std::string& path);

/// «Не удалось записать файл «PATH»: причина».
TruthError WriteFileError(const InOutError& e, const std::string& path);

/// «Не удалось прочитать файл «PATH»: причина».
TruthError ReadFileError(const InOutError& e, const std::string& path);

}  // namespace truth::cli
