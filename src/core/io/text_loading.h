// How the bytes of a text file become the text to analyse.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The text held by a file's bytes: nullopt when the bytes as a whole are not well-formed UTF-8
// (all or nothing, including bytes after a NUL); otherwise the bytes up to the first NUL.
// A byte-order mark is kept as the text's first character. An empty file gives "".
std::optional<std::string> TextFromFileBytes(std::string_view bytes);

// The file at `path` read by the rules of TextFromFileBytes. Throws UnableToOpenFile(path, reason).
std::optional<std::string> LoadTextFile(const std::string& path);

}  // namespace quorvane
