// The processors a process may use.
#include "core/base/threads.h"

#include <sched.h>

#include <algorithm>

namespace quorvane {

unsigned MachineThreads() {
    // The affinity mask, not the machine's processor count: a process confined to fewer
    // processors (taskset, a container's cpuset) gains nothing from more threads.
#ifdef CPU_COUNT
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned ThreadsOrMachine(unsigned wanted) {
    return wanted > 0 ? wanted : MachineThreads();
}

}  // namespace quorvane
