// Reading and writing Seek List files.
#include "core/io/seek_list_file.h"

#include "core/io/file_io.h"
#include "core/text/utf8.h"

namespace quorvane {

namespace {

std::string ItemOfLine(std::string_view line) {
    if (!IsWellFormedUtf8(line))
        return {};
    return std::string(line.substr(0, line.find('\0')));
}

}  // namespace

std::vector<std::string> ParseSeekList(std::string_view bytes) {
    std::vector<std::string> items;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            items.push_back(ItemOfLine(bytes.substr(begin)));
            break;
        }
        items.push_back(ItemOfLine(bytes.substr(begin, end - begin)));
        bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        begin = end + (crlf ? 2 : 1);
    }
    return items;
}

std::string FormatSeekList(const std::vector<std::string>& items) {
    std::string bytes;
    for (const std::string& item : items) {
        // A line break inside an item would make it two items when the file is read again.
        bytes += std::string_view(item).substr(0, item.find_first_of("\r\n"));
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<std::string> ReadSeekListFile(const std::string& path) {
    return ParseSeekList(ReadWholeFile(path));
}

void WriteSeekListFile(const std::string& path, const std::vector<std::string>& items) {
    SaveFile(path, FormatSeekList(items));
}

}  // namespace quorvane
