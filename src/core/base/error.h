// The errors that the program's commands report to the user.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane {

// An error whose text is shown to the user as it stands (the window's error report, the
// command-line tool's standard error).
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An error about one file. Its text is the window's (`Unable to create file "PATH": Permission
// denied`); the command-line tool says the same from path() and reason() in its own way.
class FileError : public Error {
  public:
    // `action` is what failed ("Unable to open file"); `system_error` the errno behind `reason`,
    // or 0 when the program found the problem itself.
    FileError(std::string_view action, std::string_view path, std::string_view reason,
              int system_error);

    const std::string& path() const noexcept { return path_; }
    const std::string& reason() const noexcept { return reason_; }
    int system_error() const noexcept { return system_error_; }

  private:
    std::string path_;
    std::string reason_;
    int system_error_;
};

// The system's text for the errno value `error`, as strerror gives it ("Permission denied").
std::string SystemReason(int error);

// `Unable to open file "PATH": REASON`, REASON the system's text for `error` or the text given.
FileError UnableToOpenFile(std::string_view path, int error);
FileError UnableToOpenFile(std::string_view path, std::string_view reason);

// `Unable to create file "PATH": REASON`: the file could not be created, opened for writing or
// take its name.
FileError UnableToCreateFile(std::string_view path, int error);

// `Unable to write file "PATH": REASON`: the file was open but writing it failed part way.
FileError UnableToWriteFile(std::string_view path, int error);

// `"TEXT" is an invalid integer`.
Error InvalidInteger(std::string_view text);

}  // namespace quorvane
