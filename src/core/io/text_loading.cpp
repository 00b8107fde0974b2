// Loading a source text: the UTF-8 check and the cut at the first NUL.
#include "core/io/text_loading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/base/error.h"
#include "core/io/file_descriptor.h"
#include "core/io/file_io.h"
#include "core/text/utf8.h"

namespace quorvane {

namespace {

// Works on the bytes in place, so that a large file is held only once.
std::optional<std::string> TextFromOwnedBytes(std::string bytes) {
    if (!IsWellFormedUtf8(bytes))
        return std::nullopt;
    std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos)
        bytes.resize(nul);
    return bytes;
}

// Throws when the file described by `info` is not one the text box takes.
void CheckFileToOpen(const std::string& path, const struct stat& info, std::uint64_t max_bytes) {
    if (!S_ISREG(info.st_mode))
        throw UnableToOpenFile(path, "not a regular file");
    if (static_cast<std::uint64_t>(info.st_size) > max_bytes)
        throw UnableToOpenFile(path, "the file is too large for the text box");
}

}  // namespace

std::optional<std::string> TextFromFileBytes(std::string_view bytes) {
    return TextFromOwnedBytes(std::string(bytes));
}

std::optional<std::string> LoadTextFile(const std::string& path) {
    return TextFromOwnedBytes(ReadWholeFile(path));
}

void CheckTextFileToOpen(const std::string& path, std::uint64_t max_bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw UnableToOpenFile(path, errno);
    CheckFileToOpen(path, info, max_bytes);
}

std::optional<std::string> LoadTextFileToOpen(const std::string& path, std::uint64_t max_bytes,
                                              const std::atomic<bool>& stop) {
    // Non-blocking, so that a FIFO put in the file's place since the check cannot hold the open.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
        throw UnableToOpenFile(path, errno);
    CheckFileToOpen(path, info, max_bytes);
    // One byte more than the size, so that a file that grew meanwhile is seen to be larger.
    constexpr std::size_t kPiece = 4 << 20;
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t size = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        if (size == bytes.size())
            bytes.resize(std::min<std::uint64_t>(2 * size, max_bytes + 1));
        const std::size_t want = std::min(kPiece, bytes.size() - size);
        const ssize_t got = ::read(fd.get(), bytes.data() + size, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw UnableToOpenFile(path, errno);
        if (got == 0) {
            bytes.resize(size);
            return TextFromOwnedBytes(std::move(bytes));
        }
        size += static_cast<std::size_t>(got);
        if (size > max_bytes)
            throw UnableToOpenFile(path, "the file is too large for the text box");
    }
    return std::nullopt;
}

}  // namespace quorvane
