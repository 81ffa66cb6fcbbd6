// The one exception family of the engine and the file code. Every message is
// UTF-8 text meant for the user; the desktop program shows it in a message box,
// the command-line tool prints it.
#pragma once

#include <stdexcept>
#include <string>

namespace truth {

/// An error the user is told about: bad input, a bad formula, a file error.
class TruthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Memory ran out: "Недостаточно памяти: " and what could not be done.
class OutOfMemoryError : public TruthError {
public:
    explicit OutOfMemoryError(const std::string& what) : TruthError("Недостаточно памяти: " + what) {}
};

/// A text that is not a 32-bit integer ("'%s' is not a valid integer value").
class ConvertError : public TruthError {
public:
    using TruthError::TruthError;
};

/// A malformed formula; `Position()` is 1-based in the formula as typed, 0 when
/// the fault has no single place.
class FormulaError : public TruthError {
public:
    FormulaError(const std::string& message, int position) : TruthError(message), position_(position) {}
    int Position() const { return position_; }

private:
    int position_;
};

/// The classic I/O error codes that the file code raises. Any other code is an
/// errno without a classic meaning, reported as "I/O error <code>".
enum TIoErrorCode : int {
    kFileNotFound = 2,
    kInvalidFilename = 3,  ///< also a folder of the path that does not exist
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kWriteFault = 29,
    kReadFault = 30,
    kSharingViolation = 32,  ///< the file is busy or locked
    kReadBeyondEnd = 100,
    kDiskFull = 101,
};

/// A file-system error with its code (a TIoErrorCode, or an errno).
class InOutError : public TruthError {
public:
    InOutError(const std::string& message, int code) : TruthError(message), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

}  // namespace truth
