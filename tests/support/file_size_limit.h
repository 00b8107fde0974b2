// Test support: makes writes fail part way, as a full disk would, for the life of one object.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>
#include <stdexcept>

namespace quorvane::test {

// Lowers this process's file size limit to `bytes` and ignores SIGXFSZ, so that a write past the
// limit fails with EFBIG instead of ending the process; both are restored on destruction, also
// when an assertion leaves the test early. Works as root, where permission bits make no write fail.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::size_t bytes) {
        if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0)
            throw std::runtime_error("getrlimit failed");
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = previous_;
        small.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            throw std::runtime_error("setrlimit failed");
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }

  private:
    struct rlimit previous_ {};
    void (*previous_handler_)(int) = SIG_DFL;
};

}  // namespace quorvane::test
