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

/// A file-system error with the classic I/O error code (2 = file not found,
/// 100 = read beyond end of file, 101 = disk full, ...).
class InOutError : public TruthError {
public:
    InOutError(const std::string& message, int code) : TruthError(message), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

}  // namespace truth
