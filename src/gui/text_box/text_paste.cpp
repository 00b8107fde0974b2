// A large paste into the text box, a slice per pass of the event loop.
#include "gui/text_box/text_paste.h"

#include "gui/text_box/memo_edit.h"

namespace quorvane {

TextPaste::TextPaste(TextFileLoad::Controls controls, QString text, std::function<void(bool)> done,
                     QObject* parent)
    : QObject(parent),
      controls_(controls),
      done_(std::move(done)),
      shown_(controls.progress, controls.cancel, controls.show_progress) {
    controls_.memo.BeginPaste(std::move(text));
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &TextPaste::PasteSlice);
    timer_.start();
}

TextPaste::~TextPaste() {
    // The window ends the paste before its controls go: the box as it was.
    if (!finished_)
        controls_.memo.CancelPaste();
}

void TextPaste::Cancel() {
    if (finished_)
        return;
    controls_.memo.CancelPaste();
    Finish(false);
}

void TextPaste::PasteSlice() {
    const bool done = controls_.memo.PasteSome(kSlice);
    shown_.Show(controls_.memo.PastedShare());
    if (done)
        Finish(true);
}

void TextPaste::Finish(bool pasted) {
    finished_ = true;
    timer_.stop();
    shown_.Restore();
    done_(pasted);
}

}  // namespace quorvane
