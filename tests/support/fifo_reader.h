// Test support: reads a FIFO on a thread of its own while the test makes something write into it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <thread>

namespace quorvane::test {

// Reads the FIFO at `path` from a thread of its own, from construction to Finish(). Holds a write
// end of its own until then, so that the reader waits for a writer that comes late instead of
// seeing the end at once; a writer that never comes cannot make the test hang.
class FifoReader {
  public:
    explicit FifoReader(const std::string& path) {
        read_end_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        keep_open_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (read_end_ < 0 || keep_open_ < 0) {
            ::close(read_end_);
            ::close(keep_open_);
            throw std::runtime_error("cannot open the FIFO " + path);
        }
        ::fcntl(read_end_, F_SETFL, 0);
        thread_ = std::thread([this] {
            char buffer[65536];
            for (ssize_t n; (n = ::read(read_end_, buffer, sizeof buffer)) != 0;) {
                if (n > 0)
                    received_.append(buffer, static_cast<std::size_t>(n));
                else if (errno != EINTR)
                    break;
            }
        });
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    ~FifoReader() { Finish(); }

    // Everything the FIFO carried until now.
    const std::string& Finish() {
        if (keep_open_ >= 0) {
            ::close(keep_open_);
            keep_open_ = -1;
            thread_.join();
            ::close(read_end_);
        }
        return received_;
    }

  private:
    int read_end_ = -1;
    int keep_open_ = -1;
    std::string received_;
    std::thread thread_;
};

}  // namespace quorvane::test
