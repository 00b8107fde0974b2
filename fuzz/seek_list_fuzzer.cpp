// Fuzzes the Seek List reader: any bytes give items that write and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/io/seek_list_file.h"
#include "core/text/utf8.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> items = ParseSeekList(bytes);
    for (const std::string& item : items) {
        if (item.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            std::abort();
        if (!IsWellFormedUtf8(item))
            std::abort();
    }
    if (ParseSeekList(FormatSeekList(items)) != items)
        std::abort();
    return 0;
}
