// The text of the source text box as the commands read it.
#include "gui/text_box/memo_text.h"

#include <QCoreApplication>

#include "core/text/word_scanner.h"
#include "gui/common/background_job.h"
#include "gui/text_box/memo_document.h"
#include "gui/text_box/memo_edit.h"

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

const MemoTextCache::Text* MemoTextCache::ReadServingEvents(
    const std::function<bool()>& stop, const std::function<void(double)>& progress) {
    while (text_.revision != revision_) {
        // A paste changes the document in place: its text is read once the paste has ended.
        if (memo_.Pasting()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (stop())
                return nullptr;
            continue;
        }
        const std::uint64_t revision = revision_;
        // The reader holds the document: it reads no further once the text has changed (the
        // document may be gone by then).
        memo::Utf8Reader reader(memo_.DocumentForCommands());
        bool finished = reader.ReadSome(kReadSliceMs);
        while (!finished) {
            if (progress)
                progress(reader.ReadShare());
            QCoreApplication::processEvents();
            if (stop())
                return nullptr;
            if (revision_ != revision || memo_.Pasting())
                break;
            finished = reader.ReadSome(kReadSliceMs);
        }
        if (!finished)
            continue;
        auto utf8 = std::make_shared<const std::string>(reader.Take());
        if (progress)
            progress(1.0);
        std::uint64_t words = 0;
        {
            BackgroundJob counter;
            counter.Start([&] { words = CountWords(*utf8); });
            counter.ServeEventsUntilDone();
        }
        if (stop())
            return nullptr;
        if (revision_ == revision)
            text_ = Text{std::move(utf8), words, revision};
    }
    return &text_;
}

}  // namespace quorvane
