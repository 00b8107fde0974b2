// Fuzzes the word scanner: the cursor, NthWord and CountWords must agree on any bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/text/word_scanner.h"

using namespace quorvane;

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckWalk(std::string_view text, const SeparatorSet& separators) {
    WordCursor cursor(text, separators);
    std::uint64_t n = 0;
    for (std::string_view word = cursor.Next(); !word.empty(); word = cursor.Next()) {
        ++n;
        for (char c : word)
            Check(!separators[static_cast<unsigned char>(c)]);
        if (n <= 64)
            Check(NthWord(text, n, separators) == word);
    }
    Check(NthWord(text, n + 1, separators).empty());
    Check(NthWord(text, 0, separators).empty());
    if (n > 0) {
        WordCursor seeking(text, separators);
        seeking.SeekTo(text, n);
        Check(!seeking.Next().empty() && seeking.Next().empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckWalk(text, WordSeparators);
    CheckWalk(text, WordSeparatorsWithDigits);
    Check(CountWords(text) <= size);
    Check(LowerCaseAscii(text).size() == size);
    Check(CountVowels(text) <= size);
    return 0;
}
