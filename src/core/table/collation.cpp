// ICU collators for the alphabetical orders of the results table.
#include "core/table/collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <algorithm>
#include <cstdlib>

#include "core/base/error.h"

namespace quorvane {

namespace {

// "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" -> "".
std::string IcuLocaleName(std::string_view posix_name) {
    std::string_view name = posix_name.substr(0, posix_name.find_first_of(".@"));
    if (name == "C" || name == "POSIX")
        return {};
    return std::string(name);
}

}  // namespace

Collation::Collation(std::string_view locale_name) {
    std::string name = IcuLocaleName(locale_name);
    icu::Locale locale = name.empty() ? icu::Locale::getRoot() : icu::Locale(name.c_str());
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (U_FAILURE(status) || !collator_)
        throw Error("The collation data of ICU is missing.");
    collator_->setStrength(icu::Collator::SECONDARY);
}

Collation::~Collation() = default;

std::string Collation::EnvironmentLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

int Collation::Compare(std::string_view a, std::string_view b) const {
    // Texts of ignorable characters only (a byte-order mark, a soft hyphen, control bytes) weigh
    // as much as the empty text in ICU; the empty text must still come first.
    if (a.empty() || b.empty())
        return static_cast<int>(!a.empty()) - static_cast<int>(!b.empty());
    UErrorCode status = U_ZERO_ERROR;
    return collator_->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                  icu::StringPiece(b.data(), static_cast<int32_t>(b.size())),
                                  status);
}

std::string Collation::SortKey(std::string_view text) const {
    // Every other text's key holds at least the level separator, so "" comes first (see Compare).
    if (text.empty())
        return {};
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::string key(std::max<std::size_t>(32, text.size() * 2 + 8), '\0');
    for (;;) {
        int32_t length = collator_->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                               static_cast<int32_t>(key.size()));
        if (static_cast<std::size_t>(length) <= key.size()) {
            key.resize(static_cast<std::size_t>(length));
            return key;
        }
        key.resize(static_cast<std::size_t>(length));
    }
}

}  // namespace quorvane
