// Test support: runs part of a test as an ordinary user, since tests run as root and permission
// bits stop nothing for root.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "support/temp_folder.h"

namespace quorvane::test {

// The user and group "nobody".
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// Drops root's privileges for good: no supplementary groups, then group and user kNobody. Does
// nothing for a process that is not root. Returns false when a step fails.
inline bool DropRootPrivileges() {
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNoGroup) == 0 && ::setuid(kNobody) == 0 &&
           ::geteuid() == kNobody;
}

// Runs `body` in a child process that dropped root's privileges (DropRootPrivileges) and returns
// what `body` returned, or a text starting "child failed" when the child could not drop them,
// threw or did not end normally. `body` must not use GoogleTest's assertions: their failures
// would stay in the child. The files it touches must be reachable by kNobody (a folder of mode
// 0777, see TempFolder::OpenToEveryone). For programs without threads: the child is a fork.
inline std::string RunUnprivileged(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0)
        return "child failed: no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string answer;
        int status = 0;
        if (!DropRootPrivileges()) {
            answer = "child failed: cannot drop privileges";
            status = 1;
        } else {
            try {
                answer = body();
            } catch (const std::exception& error) {
                answer = std::string("child failed: ") + error.what();
                status = 1;
            }
        }
        for (std::size_t done = 0; done < answer.size();) {
            const ssize_t n = ::write(channel[1], answer.data() + done, answer.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        std::_Exit(status);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n > 0) {
            answer.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return "child failed: no child";
    if (!WIFEXITED(status))
        return "child failed: ended by a signal";
    return answer;
}

// Runs `check` as an ordinary user in a death test: a child process drops root's privileges
// (DropRootPrivileges), runs `check` and passes when it returns "", else shows what it returned.
// With the "threadsafe" death test style the child is a fresh copy of the test program that runs
// the test again up to this point, with a `folder` of its own: `check` must itself look at
// everything it needs to. The child ends without running destructors; it removes its `folder`
// itself, which it hands to the user first.
inline void ExpectAsOrdinaryUser(const TempFolder& folder,
                                 const std::function<std::string()>& check) {
    EXPECT_EXIT(
        {
            const std::string path = folder.Path("");
            if (::geteuid() == 0 && ::chown(path.c_str(), kNobody, kNoGroup) != 0)
                std::_Exit(3);
            if (!DropRootPrivileges()) {
                std::fputs("cannot drop root's privileges\n", stderr);
                std::_Exit(2);
            }
            const std::string problem = check();
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
            std::fputs(problem.c_str(), stderr);
            std::_Exit(problem.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace quorvane::test
