// Entry point of quorvane-cli.
#include "command_line.h"

int main(int argc, char** argv) { return quorvane::cli::Run(argc, argv); }
