// Loading a source text: the UTF-8 check and the cut at the first NUL.
#include "core/io/text_loading.h"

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

}  // namespace

std::optional<std::string> TextFromFileBytes(std::string_view bytes) {
    return TextFromOwnedBytes(std::string(bytes));
}

std::optional<std::string> LoadTextFile(const std::string& path) {
    return TextFromOwnedBytes(ReadWholeFile(path));
}

}  // namespace quorvane
