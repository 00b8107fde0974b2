// The progress bar and "Cancel" shown for a task that runs with events served, and put back as
// they were when it ends.
#pragma once

class QProgressBar;
class QWidget;

namespace quorvane {

// Shows `bar` (range 0 to `steps`, at 0) and `cancel` when `show` is true; Restore, or the end of
// the object, puts their range, position and visibility back as they were. A task that does not
// show them (a List run shows its own) leaves both alone.
class ProgressShown {
  public:
    ProgressShown(QProgressBar& bar, QWidget& cancel, bool show, int steps = 100);
    ~ProgressShown() { Restore(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

    // Moves the bar to `share` (0 to 1) of its steps.
    void Show(double share);
    void Restore();

  private:
    QProgressBar& bar_;
    QWidget& cancel_;
    bool shown_;
    int steps_;
    int minimum_ = 0;
    int maximum_ = 0;
    int value_ = 0;
    bool bar_visible_ = false;
    bool cancel_visible_ = false;
};

}  // namespace quorvane
