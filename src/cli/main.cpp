// Entry point of quorvane-cli.
#include <malloc.h>

#include "cli/command_line.h"

int main(int argc, char** argv) {
    // The first touch of a fresh page is the dearest memory access of a count (several
    // microseconds under some hypervisors): one heap that keeps what is freed lets each phase
    // reuse the last one's memory instead of handing it back and faulting it in again.
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return quorvane::cli::Run(argc, argv);
}
