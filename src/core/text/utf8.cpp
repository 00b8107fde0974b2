// UTF-8 checks with ICU's decoder and a fast path for ASCII runs.
#include "core/text/utf8.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace quorvane {

bool IsWellFormedUtf8(std::string_view bytes) {
    return FirstInvalidUtf8Byte(bytes) == std::string_view::npos;
}

std::size_t FirstInvalidUtf8Byte(std::string_view bytes) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int64_t>(bytes.size());
    std::int64_t i = 0;
    while (i < length) {
        // Most text is ASCII: skip it eight bytes at a time.
        while (i + 8 <= length) {
            std::uint64_t chunk;
            std::memcpy(&chunk, s + i, 8);
            if (chunk & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= length)
            break;
        const std::int64_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            return static_cast<std::size_t>(start);
    }
    return std::string_view::npos;
}

}  // namespace quorvane
