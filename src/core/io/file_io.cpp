// File reading and atomic writing on POSIX systems.
#include "core/io/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/base/error.h"

namespace quorvane {

namespace {

// Closes a descriptor when it goes out of scope, unless released.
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

// Removes the temporary file unless the write went through.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!kept_)
            ::unlink(path_.c_str());
    }
    void Keep() { kept_ = true; }

  private:
    std::string path_;
    bool kept_ = false;
};

Error WriteFailed(std::string_view path, int error) {
    std::string text = "Unable to write file \"";
    text += path;
    text += "\": ";
    text += std::strerror(error);
    return Error(text);
}

// 0, or the errno of the failed write.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// A name for the new file in the folder of `path`, short enough for any file name there.
std::string TemporaryPattern(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + ".quorvane-XXXXXX";
}

mode_t ModeForNewFile() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw UnableToOpenFile(path);
    struct stat info {};
    std::size_t expected = 0;
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode)) {
        expected = static_cast<std::size_t>(info.st_size);
    }
    // Read straight into the result: a large file is copied once, not once more from a buffer.
    // One byte more than expected, so that a file that grew meanwhile is read to its end too.
    std::string content(expected + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == content.size())
            content.resize(std::max<std::size_t>(2 * size, 1 << 16));
        ssize_t got = ::read(fd.get(), content.data() + size, content.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw UnableToOpenFile(path);
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    content.resize(size);
    return content;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    std::string temporary_path = TemporaryPattern(path);
    FileDescriptor fd(::mkostemp(temporary_path.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throw UnableToCreateFile(path);
    TemporaryFile temporary(temporary_path);

    struct stat existing {};
    mode_t mode =
        ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : ModeForNewFile();
    if (int error = WriteAll(fd.get(), bytes))
        throw WriteFailed(path, error);
    if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0)
        throw WriteFailed(path, errno);
    if (::close(fd.release()) != 0)
        throw WriteFailed(path, errno);
    // The name itself cannot take a file (a folder holds it, say): the file cannot be created.
    if (::rename(temporary_path.c_str(), path.c_str()) != 0)
        throw UnableToCreateFile(path);
    temporary.Keep();
}

}  // namespace quorvane
