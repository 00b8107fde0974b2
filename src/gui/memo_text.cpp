// The text of the source text box as the commands read it.
#include "gui/memo_text.h"

#include "core/text/word_scanner.h"
#include "gui/memo_edit.h"

namespace quorvane {

std::string MemoText(const MemoEdit& memo) {
    return memo.Utf8();
}

void MemoTextCache::MarkChanged() {
    ++revision_;
    text_ = Text{};
}

void MemoTextCache::Seed(std::shared_ptr<const std::string> utf8, std::uint64_t words) {
    ++revision_;
    text_ = Text{std::move(utf8), words, revision_};
}

const MemoTextCache::Text& MemoTextCache::Read() {
    if (text_.revision == revision_)
        return text_;
    text_ = Text{};
    auto utf8 = std::make_shared<const std::string>(MemoText(memo_));
    text_ = Text{utf8, CountWords(*utf8), revision_};
    return text_;
}

}  // namespace quorvane
