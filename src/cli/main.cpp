// Entry point of quorvane-cli.
#include "cli/command_line.h"

int main(int argc, char** argv) {
    return quorvane::cli::Run(argc, argv);
}
