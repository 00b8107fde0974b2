// How the bytes of a text file become the text to analyse.
#pragma once

#include <atomic>
#include <cstdint>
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

// The largest file that the window's "Open text" takes. The text box counts its text in int
// positions (at most 2^31 - 1 UTF-16 units, and a UTF-8 file has no more units than bytes); the
// rest is room for the block ends of long lines and for typing.
inline constexpr std::uint64_t kMaxTextBoxFileBytes = 2'000'000'000;

// Refuses at once, without opening it, a path whose file the window cannot open as its text: a
// FIFO would block the open and a device never end. Throws UnableToOpenFile(path) when the path
// cannot be examined (missing, no access), and an Error `Unable to open file "PATH": not a regular
// file` for a folder, FIFO, device or socket, or `Unable to open file "PATH": the file is too large
// for the text box` for a file of more than `max_bytes` bytes.
void CheckTextFileToOpen(const std::string& path, std::uint64_t max_bytes);

// The text of the file at `path` by the rules of TextFromFileBytes, after the checks of
// CheckTextFileToOpen made again on the opened file (the path may name another file by now).
// Reads in pieces and gives up with nullopt once `stop` is set. Throws as CheckTextFileToOpen,
// and UnableToOpenFile(path) when the file cannot be read.
std::optional<std::string> LoadTextFileToOpen(const std::string& path, std::uint64_t max_bytes,
                                              const std::atomic<bool>& stop);

}  // namespace quorvane
