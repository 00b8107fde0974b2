// The lines the command-line tool writes to standard error.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::cli {

// The line for a problem with one file: `quorvane-cli: PATH: REASON` and a line feed, as
// `quorvane-cli: book.txt: No such file or directory`. Standard input and output are named
// "standard input" and "standard output".
std::string FileProblemLine(std::string_view path, std::string_view reason);

// The line for a problem that concerns no one file: `quorvane-cli: TEXT` and a line feed.
std::string ProblemLine(std::string_view text);

}  // namespace quorvane::cli
