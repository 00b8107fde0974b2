// The one error type that the program's commands report to the user.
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

// `Unable to open file "PATH"`.
Error UnableToOpenFile(std::string_view path);

// `Unable to create file "PATH"`.
Error UnableToCreateFile(std::string_view path);

// `"TEXT" is an invalid integer`.
Error InvalidInteger(std::string_view text);

}  // namespace quorvane
