// File reading and saving on POSIX systems.
#include "core/io/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <random>
#include <utility>

#include "core/base/error.h"
#include "core/io/file_descriptor.h"

namespace quorvane {

namespace {

// The kernel follows at most this many symbolic links in one path.
constexpr int kMaxLinks = 40;

// Removes the temporary file unless the save went through.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!kept_)
            ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    void Keep() { kept_ = true; }

  private:
    std::string path_;
    bool kept_ = false;
};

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

void WriteToDescriptor(const std::string& path, int fd, std::string_view bytes) {
    if (int error = WriteAll(fd, bytes))
        throw UnableToWriteFile(path, error);
}

// The folder part of `path` with its slash ("dir/"), or "" for a bare name.
std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The descriptor of this process that `path` names, or -1 for any other path.
int OwnDescriptorOf(std::string_view path) {
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(prefix))
            continue;
        const std::string_view digits = path.substr(prefix.size());
        int fd = -1;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        if (error == std::errc() && end == digits.data() + digits.size())
            return fd;
    }
    return -1;
}

// The text of the symbolic link at `link`; `path` names the save for the error.
std::string LinkText(const std::string& path, const std::string& link) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t size = ::readlink(link.c_str(), text.data(), text.size());
        if (size < 0)
            throw UnableToCreateFile(path, errno);
        if (static_cast<std::size_t>(size) < text.size()) {
            text.resize(static_cast<std::size_t>(size));
            return text;
        }
        text.resize(2 * text.size());
    }
}

// Where a save to a path goes: a file, found by following symbolic links, or an open descriptor
// of this process.
struct Destination {
    std::string file;
    int descriptor = -1;
};

Destination DestinationOf(const std::string& path) {
    Destination destination{path};
    for (int links = 0;; ++links) {
        destination.descriptor = OwnDescriptorOf(destination.file);
        if (destination.descriptor >= 0)
            return destination;
        struct stat info {};
        // A name that is free, or that cannot be looked at, is for the save itself to report.
        if (::lstat(destination.file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return destination;
        if (links == kMaxLinks)
            throw UnableToCreateFile(path, ELOOP);
        std::string target = LinkText(path, destination.file);
        // A relative link leads from the link's own folder; ".." stays for the kernel to follow,
        // as it would in the link.
        destination.file =
            target.starts_with('/') ? std::move(target) : FolderOf(destination.file) + target;
    }
}

// A new, empty file beside the file to replace: open for writing, mode 0666 less the umask, under
// a name that was free.
TemporaryFile CreateTemporaryFile(const std::string& path, const std::string& folder, int& fd) {
    static constexpr std::string_view kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
    for (int attempt = 0;; ++attempt) {
        std::string name = folder + ".quorvane-";
        for (int i = 0; i < 8; ++i)
            name += kLetters[letter(random)];
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return TemporaryFile(std::move(name));
        if (errno != EEXIST || attempt == 100)
            throw UnableToCreateFile(path, errno);
    }
}

// Gives the new file the earlier file's owner and group where this process may (root to anyone,
// an owner to another of their own groups), then its mode: a change of owner clears the set-ID
// bits, so the mode comes last.
void KeepOwnerAndMode(const std::string& path, int fd, const struct stat& earlier) {
    // When neither works (another user's file), the file is the user's, as a new file would be.
    [[maybe_unused]] const bool kept = ::fchown(fd, earlier.st_uid, earlier.st_gid) == 0 ||
                                       ::fchown(fd, static_cast<uid_t>(-1), earlier.st_gid) == 0;
    if (::fchmod(fd, earlier.st_mode & 07777) != 0)
        throw UnableToWriteFile(path, errno);
}

// Makes the new name last: a crash right after the rename could otherwise bring back the earlier
// file. A folder that cannot be opened for reading is left to the file system.
void SyncFolder(const std::string& path, const std::string& folder) {
    FileDescriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return;
    // Some file systems cannot sync a folder and say so with EINVAL.
    if (::fsync(fd.get()) != 0 && errno != EINVAL)
        throw UnableToWriteFile(path, errno);
}

// Replaces or creates the regular file `file` all or nothing; `earlier` describes the file it
// replaces, nullptr for a new one.
void ReplaceAtomically(const std::string& path, const std::string& file, const struct stat* earlier,
                       std::string_view bytes) {
    const std::string folder = FolderOf(file);
    int new_fd = -1;
    TemporaryFile temporary = CreateTemporaryFile(path, folder, new_fd);
    FileDescriptor fd(new_fd);
    WriteToDescriptor(path, fd.get(), bytes);
    // After the write: writing clears the set-ID bits of a file that is not root's.
    if (earlier != nullptr)
        KeepOwnerAndMode(path, fd.get(), *earlier);
    if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0)
        throw UnableToWriteFile(path, errno);
    if (::rename(temporary.path().c_str(), file.c_str()) != 0)
        throw UnableToCreateFile(path, errno);
    temporary.Keep();
    SyncFolder(path, folder);
}

// Writes into a device or a FIFO as it is: it cannot be replaced by a file.
void WriteInPlace(const std::string& path, const std::string& file, std::string_view bytes) {
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        throw UnableToCreateFile(path, errno);
    WriteToDescriptor(path, fd.get(), bytes);
    if (::close(fd.release()) != 0)
        throw UnableToWriteFile(path, errno);
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw UnableToOpenFile(path, errno);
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
            throw UnableToOpenFile(path, errno);
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    content.resize(size);
    return content;
}

void SaveFile(const std::string& path, std::string_view bytes) {
    const Destination destination = DestinationOf(path);
    if (destination.descriptor >= 0)
        return WriteToDescriptor(path, destination.descriptor, bytes);
    struct stat existing {};
    if (::stat(destination.file.c_str(), &existing) != 0) {
        if (errno != ENOENT)
            throw UnableToCreateFile(path, errno);
        return ReplaceAtomically(path, destination.file, nullptr, bytes);
    }
    if (S_ISDIR(existing.st_mode))
        throw UnableToCreateFile(path, EISDIR);
    if (::faccessat(AT_FDCWD, destination.file.c_str(), W_OK, AT_EACCESS) != 0)
        throw UnableToCreateFile(path, errno);
    if (!S_ISREG(existing.st_mode))
        return WriteInPlace(path, destination.file, bytes);
    ReplaceAtomically(path, destination.file, &existing, bytes);
}

}  // namespace quorvane
