// The ".seek" file: one Seek List item per line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The items held by a Seek List file's bytes. Lines end at CR LF, a lone CR or a lone LF (LF CR is
// two line ends); a last line without a line end is an item, a line end at the very end adds none.
// Each line is checked as UTF-8 by itself: a line that is not well-formed becomes "". An item
// ends at its line's first NUL. Nothing is trimmed; a byte-order mark stays in the first item.
std::vector<std::string> ParseSeekList(std::string_view bytes);

// The bytes of a Seek List file: each item followed by CR LF; no items give no bytes. An item is
// written up to its first CR or LF, so that it reads back as one item: items that come from the
// window or from ParseSeekList have none.
std::string FormatSeekList(const std::vector<std::string>& items);

// ParseSeekList of the file at `path`. Throws UnableToOpenFile(path, reason).
std::vector<std::string> ReadSeekListFile(const std::string& path);

// Saves FormatSeekList(items) as the file at `path` (see SaveFile).
void WriteSeekListFile(const std::string& path, const std::vector<std::string>& items);

}  // namespace quorvane
