// Tests of running work on several threads: every part runs, and failures come back.
#include "core/base/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quorvane {
namespace {

TEST(ThreadsTest, RunsEveryPartOnceAndTheFirstOnTheCallingThread) {
    for (unsigned count : {0u, 1u, 2u, 5u}) {
        SCOPED_TRACE(count);
        std::vector<std::thread::id> ran(count);
        RunOnThreads(count, [&](unsigned part) { ran[part] = std::this_thread::get_id(); });
        std::set<std::thread::id> distinct(ran.begin(), ran.end());
        EXPECT_EQ(distinct.size(), count);
        if (count > 0) {
            EXPECT_EQ(ran[0], std::this_thread::get_id());
        }
    }
}

TEST(ThreadsTest, RethrowsTheFirstFailureAfterEveryPartEnded) {
    std::atomic<int> finished{0};
    try {
        RunOnThreads(4, [&](unsigned part) {
            if (part == 1 || part == 3)
                throw std::runtime_error("part " + std::to_string(part));
            finished.fetch_add(1);
        });
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "part 1");
    }
    EXPECT_EQ(finished.load(), 2);
}

TEST(ThreadsTest, MachineThreadsIsAtLeastOne) {
    EXPECT_GE(MachineThreads(), 1u);
    EXPECT_EQ(ThreadsOrMachine(0), MachineThreads());
    EXPECT_EQ(ThreadsOrMachine(3), 3u);
}

}  // namespace
}  // namespace quorvane
