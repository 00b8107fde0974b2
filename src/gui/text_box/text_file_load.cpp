// "Open text" in the background: a worker thread reads, the UI thread fills the box in slices.
#include "gui/text_box/text_file_load.h"

#include <QProgressBar>
#include <QWidget>

#include "core/io/text_loading.h"
#include "core/text/word_scanner.h"
#include "gui/text_box/memo_edit.h"

namespace quorvane {

struct TextFileLoad::Worker {
    std::atomic<bool> stop{false};
    bool invalid = false;
    std::shared_ptr<const std::string> text;
    std::exception_ptr error;
    std::uint64_t words = 0;  // counted while the box is filled, then WordsCounted is posted
};

TextFileLoad::TextFileLoad(Controls controls, std::string path, std::function<void(Outcome)> done,
                           QObject* parent)
    : QObject(parent),
      controls_(controls),
      done_(std::move(done)),
      worker_(std::make_shared<Worker>()),
      shown_(controls.progress, controls.cancel, controls.show_progress) {
    memo_read_only_ = controls_.memo.isReadOnly();
    controls_.memo.setReadOnly(true);
    fill_timer_.setInterval(0);
    connect(&fill_timer_, &QTimer::timeout, this, &TextFileLoad::FillSlice);
    // The worker touches no Qt object but this one's event queue; the destructor waits for it,
    // so `this` outlives the call it posts.
    thread_ = std::thread([this, worker = worker_, path = std::move(path)] {
        try {
            std::optional<std::string> text =
                LoadTextFileToOpen(path, kMaxTextBoxFileBytes, worker->stop);
            worker->invalid = !text;
            if (text)
                worker->text = std::make_shared<const std::string>(std::move(*text));
        } catch (...) {
            worker->error = std::current_exception();
        }
        QMetaObject::invokeMethod(this, &TextFileLoad::TextRead, Qt::QueuedConnection);
        // The List command's word count, on the second core while the box is filled.
        if (!worker->text)
            return;
        worker->words = CountWords(*worker->text);
        QMetaObject::invokeMethod(this, &TextFileLoad::WordsCounted, Qt::QueuedConnection);
    });
}

TextFileLoad::~TextFileLoad() {
    worker_->stop = true;
    if (thread_.joinable())
        thread_.join();
}

void TextFileLoad::Cancel() {
    Finish({.kind = Outcome::Kind::kCancelled});
}

void TextFileLoad::TextRead() {
    if (finished_)
        return;
    if (worker_->error) {
        Finish({.kind = Outcome::Kind::kFailed, .error = worker_->error});
        return;
    }
    if (worker_->invalid) {
        Finish({.kind = Outcome::Kind::kInvalid});
        return;
    }
    utf8_ = worker_->text;
    if (utf8_->empty()) {
        filled_ = true;
        return;  // WordsCounted finishes
    }
    controls_.memo.BeginLoad(utf8_);
    fill_timer_.start();
}

void TextFileLoad::WordsCounted() {
    counted_ = true;
    FinishWithText();
}

// The text is in the box and its words are counted: the worker has ended (or is ending).
void TextFileLoad::FinishWithText() {
    if (!filled_ || !counted_ || finished_)
        return;
    thread_.join();
    Finish({.kind = Outcome::Kind::kText, .utf8 = utf8_, .words = worker_->words});
}

void TextFileLoad::FillSlice() {
    const bool done = controls_.memo.LoadSome(kSlice);
    shown_.Show(controls_.memo.LoadedShare());
    if (!done)
        return;
    fill_timer_.stop();
    filled_ = true;
    FinishWithText();
}

void TextFileLoad::Finish(Outcome outcome) {
    if (finished_)
        return;
    finished_ = true;
    fill_timer_.stop();
    worker_->stop = true;
    controls_.memo.CancelLoad();  // only a cancelled load is still going
    controls_.memo.setReadOnly(memo_read_only_);
    shown_.Restore();
    done_(std::move(outcome));
}

}  // namespace quorvane
