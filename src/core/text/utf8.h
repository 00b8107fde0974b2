// UTF-8 well-formedness.
#pragma once

#include <string_view>

namespace quorvane {

// True when `bytes` is well-formed UTF-8 (sequences of one to four bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short). The empty text is well-formed.
bool IsWellFormedUtf8(std::string_view bytes);

}  // namespace quorvane
