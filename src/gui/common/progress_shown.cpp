// The progress bar and "Cancel" shown for a task, then put back.
#include "gui/common/progress_shown.h"

#include <QProgressBar>
#include <QWidget>

namespace quorvane {

ProgressShown::ProgressShown(QProgressBar& bar, QWidget& cancel, bool show, int steps)
    : bar_(bar), cancel_(cancel), shown_(show), steps_(steps) {
    if (!shown_)
        return;
    minimum_ = bar.minimum();
    maximum_ = bar.maximum();
    value_ = bar.value();
    bar_visible_ = !bar.isHidden();
    cancel_visible_ = !cancel.isHidden();
    bar.setRange(0, steps_);
    bar.setValue(0);
    bar.show();
    cancel.show();
}

void ProgressShown::Show(double share) {
    if (shown_)
        bar_.setValue(static_cast<int>(share * steps_));
}

void ProgressShown::Restore() {
    if (!shown_)
        return;
    shown_ = false;
    // A List run goes on from the bar's position as it left it.
    bar_.setRange(minimum_, maximum_);
    bar_.setValue(value_);
    bar_.setVisible(bar_visible_);
    cancel_.setVisible(cancel_visible_);
}

}  // namespace quorvane
