// The List command as the main window runs it: counting and ranking on a worker thread.
#pragma once

#include <chrono>
#include <cstdint>

#include "core/count/list_run.h"
#include "gui/text_box/memo_text.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QWidget;

namespace quorvane {

class BackgroundJob;
class Collation;
class GridModel;
class ProgressSteps;
class StopListChoice;
class UserDialogs;

// The filter controls of the Preferences page that a run reads between its slices.
struct FilterControls {
    const QCheckBox& length_on;      // CheckBox1 "Ignore words with:"
    const QComboBox& min_length;     // ComboBox1
    const QComboBox& max_length;     // ComboBox2
    const QCheckBox& require_vowel;  // CheckBox3
};

// What one press of "List!" works with: the controls it reads and writes, and the state it shares
// with the other handlers.
struct ListCommandContext {
    const QRadioButton& all_words;       // RadioButton1
    const QRadioButton& only_seek_list;  // RadioButton2
    const QCheckBox& ignore_numbers;     // CheckBox6
    FilterControls filters;
    const StopListChoice& stop_list;  // ComboBoxStopList
    const QComboBox& phrases;         // ComboBoxPhrases: words a phrase, "1" to "5"
    const QListWidget& seek_list;     // ListBox1
    QProgressBar& progress;           // ProgressBar1
    QWidget& cancel;                  // Button7
    QLabel& word_count;               // Label4
    GridModel& grid;
    UserDialogs& dialogs;
    MemoTextCache& memo_text;
    const Collation& collation;
    bool& cancel_requested;    // set by "Cancel"; cleared when a mode's part starts
    const bool& terminating;   // the program is ending
    const bool& text_loading;  // "Open text" is putting a text into Memo1
};

// One press of "List!": the "All words" part if RadioButton1 is checked, then the "Only Seek List"
// part if RadioButton2 is checked by then. A part counts the words of Memo1 on a worker thread, a
// part of the text at a time, while the UI thread serves events; between parts it moves the
// progress bar, stops early on "Cancel" or when the program is ending, takes up an edited text
// at the next word number and reads the length and vowel settings again. The ranking and the
// new table's rows are made on the worker too; the UI thread swaps the finished table in. A text
// that "Open text" is putting into Memo1 is what the user means to count: the command waits for it
// (serving events) before it starts and before it takes up a changed text, and never reads a
// half-loaded one. Only the end of a part writes the table and Label4; an error (a length limit
// that is not an integer) abandons the part with both unchanged and goes on to the caller.
// ProgressBar1 and Button7 are shown only while a part counts.
class ListCommand {
  public:
    explicit ListCommand(ListCommandContext context) : context_(context) {}

    void Run();

  private:
    void ListAllWords();
    void ListOnlySeekList();
    void Count(ListMode mode, const ListRunSettings& settings);
    void CountOnWorker(BackgroundJob& worker, ListRun& run, ProgressSteps& progress);
    // Reads Memo1's text, if it changed since it was read last, while events are served; true
    // when it had changed.
    bool ReadChangedTextServingEvents();
    // The read before a part counts: false when the program ends meanwhile. Events are served
    // while a large text is read, before "Cancel" and the progress bar show; when they show, the
    // first part has been counted.
    bool ReadTextBeforeCount();
    bool WaitWhileTextLoads(bool stop_on_cancel);

    ListCommandContext context_;
    MemoTextCache::Text text_;  // Memo1's text as last read; the run views it
};

}  // namespace quorvane
