// The lines the command-line tool writes to standard error.
#include "cli/messages.h"

namespace quorvane::cli {

std::string FileProblemLine(std::string_view path, std::string_view reason) {
    std::string line = "quorvane-cli: ";
    line += path;
    line += ": ";
    line += reason;
    line += '\n';
    return line;
}

std::string ProblemLine(std::string_view text) {
    std::string line = "quorvane-cli: ";
    line += text;
    line += '\n';
    return line;
}

}  // namespace quorvane::cli
