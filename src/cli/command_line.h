// The command-line tool: options, inputs, the List run and the output.
#pragma once

namespace quorvane::cli {

// Exit statuses.
inline constexpr int kSuccess = 0;
inline constexpr int kInputProblem = 1;  // a file that cannot be read, created or is not text
inline constexpr int kBadUsage = 2;

// Runs the tool as `quorvane-cli` with these arguments; returns the exit status.
int Run(int argc, char** argv);

}  // namespace quorvane::cli
