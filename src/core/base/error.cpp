// Texts of the errors that reach the user.
#include "core/base/error.h"

#include <string.h>

namespace quorvane {

namespace {

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

std::string FileErrorText(std::string_view action, std::string_view path, std::string_view reason) {
    std::string text(action);
    text += ' ';
    text += Quoted(path);
    text += ": ";
    text += reason;
    return text;
}

// strerror_r comes in two kinds: GNU's returns the text, the XSI one fills the buffer and returns
// a status. Overloading picks the one this C library has.
[[maybe_unused]] const char* ReasonFrom(const char* text, const char* /*buffer*/) {
    return text;
}
[[maybe_unused]] const char* ReasonFrom(int status, const char* buffer) {
    return status == 0 ? buffer : "Unknown error";
}

}  // namespace

FileError::FileError(std::string_view action, std::string_view path, std::string_view reason,
                     int system_error)
    : Error(FileErrorText(action, path, reason)),
      path_(path),
      reason_(reason),
      system_error_(system_error) {}

std::string SystemReason(int error) {
    // strerror_r, unlike strerror, may be called from any thread.
    char buffer[256] = {};
    return ReasonFrom(::strerror_r(error, buffer, sizeof buffer), buffer);
}

FileError UnableToOpenFile(std::string_view path, int error) {
    return FileError("Unable to open file", path, SystemReason(error), error);
}

FileError UnableToOpenFile(std::string_view path, std::string_view reason) {
    return FileError("Unable to open file", path, reason, 0);
}

FileError UnableToCreateFile(std::string_view path, int error) {
    return FileError("Unable to create file", path, SystemReason(error), error);
}

FileError UnableToWriteFile(std::string_view path, int error) {
    return FileError("Unable to write file", path, SystemReason(error), error);
}

Error InvalidInteger(std::string_view text) {
    return Error(Quoted(text) + " is an invalid integer");
}

}  // namespace quorvane
