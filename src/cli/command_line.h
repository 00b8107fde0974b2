// The command-line tool: options, inputs, the List run and the output.
#pragma once

#include "cli/options.h"

namespace quorvane::cli {

// Runs the tool as `quorvane-cli` with these arguments; returns the exit status.
int Run(int argc, char** argv);

}  // namespace quorvane::cli
