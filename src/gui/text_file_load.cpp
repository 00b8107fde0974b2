// "Open text" in the background: a worker thread reads, the UI thread fills the box in slices.
#include "gui/text_file_load.h"

#include <QProgressBar>
#include <QWidget>

#include "core/io/text_loading.h"
#include "core/text/word_scanner.h"
#include "gui/memo_edit.h"

namespace quorvane {

struct TextFileLoad::Worker {
    std::atomic<bool> stop{false};
    std::optional<std::string> text;
    std::uint64_t words = 0;
    std::exception_ptr error;
};

TextFileLoad::TextFileLoad(Controls controls, std::string path, std::function<void(Outcome)> done,
                           QObject* parent)
    : QObject(parent),
      controls_(controls),
      done_(std::move(done)),
      worker_(std::make_shared<Worker>()) {
    memo_read_only_ = controls_.memo.isReadOnly();
    controls_.memo.setReadOnly(true);
    if (controls_.show_progress)
        ShowControls();
    fill_timer_.setInterval(0);
    connect(&fill_timer_, &QTimer::timeout, this, &TextFileLoad::FillSlice);
    // The worker touches no Qt object but this one's event queue; the destructor waits for it,
    // so `this` outlives the call it posts.
    thread_ = std::thread([this, worker = worker_, path = std::move(path)] {
        try {
            worker->text = LoadTextFileToOpen(path, kMaxTextBoxFileBytes, worker->stop);
            if (worker->text)
                worker->words = CountWords(*worker->text);
        } catch (...) {
            worker->error = std::current_exception();
        }
        QMetaObject::invokeMethod(this, &TextFileLoad::TextRead, Qt::QueuedConnection);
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
    thread_.join();
    if (finished_)
        return;
    if (worker_->error) {
        Finish({.kind = Outcome::Kind::kFailed, .error = worker_->error});
        return;
    }
    if (!worker_->text) {
        Finish({.kind = Outcome::Kind::kInvalid});
        return;
    }
    utf8_ = std::make_shared<const std::string>(std::move(*worker_->text));
    words_ = worker_->words;
    worker_->text.reset();
    if (utf8_->empty()) {
        Finish({.kind = Outcome::Kind::kText, .utf8 = utf8_});
        return;
    }
    controls_.memo.BeginLoad(utf8_);
    fill_timer_.start();
}

void TextFileLoad::FillSlice() {
    const bool done = controls_.memo.LoadSome(kSlice);
    if (controls_.show_progress)
        controls_.progress.setValue(static_cast<int>(controls_.memo.LoadedShare() * 100));
    if (done)
        Finish({.kind = Outcome::Kind::kText, .utf8 = utf8_, .words = words_});
}

void TextFileLoad::Finish(Outcome outcome) {
    if (finished_)
        return;
    finished_ = true;
    fill_timer_.stop();
    worker_->stop = true;
    controls_.memo.CancelLoad();  // only a cancelled load is still going
    controls_.memo.setReadOnly(memo_read_only_);
    if (controls_.show_progress)
        RestoreControls();
    done_(std::move(outcome));
}

void TextFileLoad::ShowControls() {
    QProgressBar& bar = controls_.progress;
    bar_minimum_ = bar.minimum();
    bar_maximum_ = bar.maximum();
    bar_value_ = bar.value();
    bar_visible_ = !bar.isHidden();
    cancel_visible_ = !controls_.cancel.isHidden();
    bar.setRange(0, 100);
    bar.setValue(0);
    bar.show();
    controls_.cancel.show();
}

void TextFileLoad::RestoreControls() {
    // The List command goes on from the bar's position as it left it.
    QProgressBar& bar = controls_.progress;
    bar.setRange(bar_minimum_, bar_maximum_);
    bar.setValue(bar_value_);
    bar.setVisible(bar_visible_);
    controls_.cancel.setVisible(cancel_visible_);
}

}  // namespace quorvane
