// "Open text" in the background: the file is read and checked on a worker thread, then put into
// the text box in short slices, with the progress bar shown and Cancel at hand.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <QObject>
#include <QTimer>

#include "gui/common/progress_shown.h"

class QProgressBar;
class QWidget;

namespace quorvane {

class MemoEdit;

// One opening of a text file into Memo1. The box is read-only from the start to the end; the rest
// of the window stays usable. Cancel leaves the box exactly as it was before (text, caret, undo).
class TextFileLoad : public QObject {
    Q_OBJECT

  public:
    // Each slice of filling the box takes about this long: the event loop waits no longer.
    static constexpr std::chrono::milliseconds kSlice{20};

    struct Outcome {
        enum class Kind {
            kText,       // the file's text is in the box (nothing put in when `utf8` is empty)
            kInvalid,    // the file is not UTF-8 text; the box is as it was
            kFailed,     // the file could not be read (`error`); the box is as it was
            kCancelled,  // the box is as it was
        };
        Kind kind = Kind::kCancelled;
        std::shared_ptr<const std::string> utf8 = {};  // kText: the text, the file's bytes
        std::uint64_t words = 0;                       // kText: CountWords of it
        std::exception_ptr error = {};                 // kFailed
    };

    struct Controls {
        MemoEdit& memo;
        QProgressBar& progress;  // ProgressBar1: 0 to 100, the share of the text put in
        QWidget& cancel;         // Button7
        bool show_progress;      // false while a List run shows them
    };

    // Starts at once; `done` gets the outcome, once, on the UI thread (also for Cancel), after
    // the controls were put back as they were.
    TextFileLoad(Controls controls, std::string path, std::function<void(Outcome)> done,
                 QObject* parent);
    // Stops the worker and waits for it (a piece of the file at most); leaves the controls alone.
    ~TextFileLoad() override;

    void Cancel();
    bool ShowsProgress() const { return controls_.show_progress; }

  private:
    struct Worker;  // what the worker thread shares with the window

    void TextRead();
    void FillSlice();
    void WordsCounted();
    void FinishWithText();
    void Finish(Outcome outcome);

    Controls controls_;
    std::function<void(Outcome)> done_;
    std::shared_ptr<const std::string> utf8_;  // the text being put into the box
    std::shared_ptr<Worker> worker_;
    std::thread thread_;
    QTimer fill_timer_;
    bool filled_ = false;   // the text is in the box
    bool counted_ = false;  // the worker has counted its words
    bool finished_ = false;
    bool memo_read_only_ = false;
    ProgressShown shown_;  // the progress bar and Cancel, put back at the end
};

}  // namespace quorvane
