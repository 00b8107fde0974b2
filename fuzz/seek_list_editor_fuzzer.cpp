// Fuzzes the Seek List editor's line handling: text pasted or set into the one-line box keeps
// one line, and a list of such items is saved and read back item for item.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/io/seek_list_file.h"
#include "core/text/single_line.h"
#include "core/text/utf8.h"

using namespace quorvane;

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The box after an edit left `box` with the caret at `caret`: one line, made of what came before
// the caret and what followed it.
std::string KeptItem(const std::string& box, std::size_t caret) {
    const BoxText kept = KeepOneLine(box, caret);
    Check(FirstLine(kept.text) == kept.text);
    Check(kept.caret <= kept.text.size());
    if (FirstLine(box) == box) {
        Check(kept.text == box && kept.caret <= caret);
    } else {
        Check(kept.text.size() < box.size());
        Check(box.starts_with(kept.text.substr(0, kept.caret)));
    }
    // "Add" takes the box's text up to its first NUL.
    return kept.text.substr(0, kept.text.find('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::string> items;
    while (input.remaining_bytes() > 0) {
        const std::string box = input.ConsumeRandomLengthString(512);
        const auto caret = input.ConsumeIntegralInRange<std::size_t>(0, box.size() + 1);
        items.push_back(KeptItem(box, caret));
    }
    // Saved and read again: one item for each, as it was when it is UTF-8 (the box holds only
    // that), "" when it is not, as for any line of a .seek file.
    const std::vector<std::string> read = ParseSeekList(FormatSeekList(items));
    Check(read.size() == items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        Check(read[i] == (IsWellFormedUtf8(items[i]) ? items[i] : std::string()));
    Check(ParseSeekList(FormatSeekList(read)) == read);
    return 0;
}
