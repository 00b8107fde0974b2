// An open file descriptor that closes itself.
#pragma once

#include <unistd.h>

#include <utility>

namespace quorvane {

// Owns a descriptor (or none, when negative) and closes it when it goes out of scope, unless
// released.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

}  // namespace quorvane
