// The List command as the main window runs it: counting in short slices on the UI thread.
#pragma once

#include <chrono>
#include <cstdint>
#include "gui/memo_text.h"
#include "core/count/list_run.h"

namespace Ui {
class TForm1;
}

namespace quorvane {

class GridModel;
class UserDialogs;

// What one press of "List!" works with: the window's controls and the state it shares with the
// other handlers.
struct ListCommandContext {
    Ui::TForm1& ui;
    GridModel& grid;
    UserDialogs& dialogs;
    MemoTextCache& memo_text;
    bool& cancel_requested;   // set by "Cancel"; cleared when a mode's part starts
    const bool& terminating;  // the program is ending
};

// One press of "List!": the "All words" part if RadioButton1 is checked, then the "Only Seek List"
// part if RadioButton2 is checked by then. A part counts the words of Memo1 in slices of about
// kSlice; between slices it moves the progress bar, lets pending events run, stops early on
// "Cancel" or when the program is ending, takes up an edited text at the next word number and
// reads the length and vowel settings again. Only the end of a part writes the table and Label4;
// an error (a length limit that is not an integer) abandons the part with both unchanged and
// goes on to the caller. ProgressBar1 and Button7 are shown only while a part counts.
class ListCommand {
  public:
    static constexpr std::chrono::milliseconds kSlice{15};

    explicit ListCommand(ListCommandContext context) : context_(context) {}

    void Run();

  private:
    void ListAllWords();
    void ListOnlySeekList();
    void Count(ListMode mode, bool ignore_numbers);
    bool ReadTextIfChanged();

    ListCommandContext context_;
    MemoTextCache::Text text_;  // Memo1's text as last read; the run views it
};

}  // namespace quorvane
