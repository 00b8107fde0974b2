// Fuzzes the text loader against ICU's own UTF-8 conversion.
#include <unicode/ustring.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/io/text_loading.h"

using namespace quorvane;

namespace {

bool IcuAcceptsUtf8(std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING ||
           U_SUCCESS(status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto text = TextFromFileBytes(bytes);
    if (text.has_value() != IcuAcceptsUtf8(bytes))
        std::abort();
    if (text && (text->find('\0') != std::string::npos || bytes.substr(0, text->size()) != *text)) {
        std::abort();
    }
    return 0;
}
