// UTF-8 well-formedness.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane {

// True when `bytes` is well-formed UTF-8 (sequences of one to four bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short). The empty text is well-formed.
bool IsWellFormedUtf8(std::string_view bytes);

// The offset of the first byte of the first ill-formed sequence in `bytes` (counted from 0, as
// iconv and Python report it: for "caf\xC3" it is 3), or std::string_view::npos when `bytes` is
// well-formed.
std::size_t FirstInvalidUtf8Byte(std::string_view bytes);

}  // namespace quorvane
