// Running one piece of work on several threads at once.
#pragma once

#include <exception>
#include <thread>
#include <vector>

namespace quorvane {

// The number of processors this process may run on (its CPU affinity), at least 1: the default
// number of counting threads.
unsigned MachineThreads();

// `wanted`, or MachineThreads() when `wanted` is 0.
unsigned ThreadsOrMachine(unsigned wanted);

// Runs work(0) to work(count - 1) at once, work(0) on the calling thread and each other on a
// thread of its own, and returns when all have returned. An exception thrown by any of them is
// rethrown here after all have ended (the one of the lowest number when several threw). A count
// of 0 runs nothing.
template <class Work>
void RunOnThreads(unsigned count, const Work& work) {
    std::vector<std::exception_ptr> errors(count);
    auto guarded = [&](unsigned t) {
        try {
            work(t);
        } catch (...) {
            errors[t] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(count);
        for (unsigned t = 1; t < count; ++t)
            threads.emplace_back(guarded, t);
        if (count > 0)
            guarded(0);
    }
    for (const std::exception_ptr& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

}  // namespace quorvane
