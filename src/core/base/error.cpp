// Texts of the errors that reach the user.
#include "core/base/error.h"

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

}  // namespace

Error UnableToOpenFile(std::string_view path) {
    return Error("Unable to open file " + Quoted(path));
}

Error UnableToCreateFile(std::string_view path) {
    return Error("Unable to create file " + Quoted(path));
}

Error InvalidInteger(std::string_view text) {
    return Error(Quoted(text) + " is an invalid integer");
}

}  // namespace quorvane
