// A large paste into the text box in the background: the text goes in a slice at a time, with
// the progress bar shown and Cancel at hand, as "Open text" fills the box.
#pragma once

#include <chrono>
#include <functional>

#include <QObject>
#include <QString>
#include <QTimer>

#include "gui/common/progress_shown.h"
#include "gui/text_box/text_file_load.h"

namespace quorvane {

class MemoEdit;

// One paste into Memo1, at the caret in place of the selection. The box is read-only from the
// start to the end; the rest of the window stays usable. Cancel leaves the box exactly as it was
// before (text, caret, undo); a paste that ends is one undo step.
class TextPaste : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kSlice = TextFileLoad::kSlice;

    // Starts at once; `done` is called once, on the UI thread, after the controls were put back
    // as they were: with true when the text is in, false when cancelled.
    TextPaste(TextFileLoad::Controls controls, QString text, std::function<void(bool)> done,
              QObject* parent);
    ~TextPaste() override;

    void Cancel();
    bool ShowsProgress() const { return controls_.show_progress; }

  private:
    void PasteSlice();
    void Finish(bool pasted);

    TextFileLoad::Controls controls_;
    std::function<void(bool)> done_;
    ProgressShown shown_;
    QTimer timer_;
    bool finished_ = false;
};

}  // namespace quorvane
