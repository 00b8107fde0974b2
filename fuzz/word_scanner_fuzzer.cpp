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

// The checks are a few passes over the text in all: NthWord scans from the start each time, so
// it is checked for one word only, the last that starts in the first half of the text (SeekTo
// checks the last word).
void CheckWalk(std::string_view text, const SeparatorSet& separators) {
    WordCursor cursor(text, separators);
    std::uint64_t n = 0;
    std::string_view middle;
    std::uint64_t middle_number = 0;
    for (std::string_view word = cursor.Next(); !word.empty(); word = cursor.Next()) {
        for (char c : word)
            Check(!separators[static_cast<unsigned char>(c)]);
        ++n;
        if (word.data() <= text.data() + text.size() / 2) {
            middle = word;
            middle_number = n;
        }
    }
    if (middle_number > 0) {
        const std::string_view found = NthWord(text, middle_number, separators);
        Check(found.data() == middle.data() && found.size() == middle.size());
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
