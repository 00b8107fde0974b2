// The main window: its controls come from tform1.ui; this class wires them to the handlers.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include <QMainWindow>
#include <QString>

#include "gui/dialogs/user_dialogs.h"
#include "gui/text_box/memo_text.h"
#include "gui/text_box/text_file_load.h"

namespace Ui {
class TForm1;
}

namespace quorvane {

class Collation;
class GridModel;
class MemoEdit;
class StopListChoice;

// The window every command runs in. Handlers are named after their control and event and run
// one at a time on the UI thread, except that a List run lets other handlers run nested in it.
// Each handler runs behind one guard: an error it does not catch goes to the error report.
class TForm1 : public QMainWindow {
    Q_OBJECT

  public:
    // Sorts and ranks words under `collation`, which must outlive the window.
    explicit TForm1(const Collation& collation, QWidget* parent = nullptr);
    ~TForm1() override;

    // Replaces the message boxes and file dialogs, as tests do with scripted ones.
    void SetUserDialogs(std::unique_ptr<UserDialogs> dialogs);

    // The results table, for the windows that show it.
    const GridModel& ResultsModel() const { return *grid_model_; }

    // The dialogs of the moment, for the windows that ask and tell the user things.
    UserDialogs& Dialogs() { return *dialogs_; }

    // The source text box and its text as the commands read it, for the windows that search it,
    // and the word rule the List command reads from "Ignore numbers.".
    MemoEdit& SourceBox();
    MemoTextCache& SourceText() { return *memo_text_; }
    bool IgnoreNumbers() const;

    // True once the program has been told to end ("Exit" or closing this window).
    bool Terminating() const { return terminating_; }

    // True while "Open text" reads a file or puts its text into Memo1.
    bool TextLoading() const { return text_loading_; }

    // Opens the text file at `path` (a file system name) as "Open text" opens the file chosen in
    // its dialog: the same checks, messages and error report. For a file named on the command
    // line or dropped onto the window.
    void OpenTextFile(const std::string& path);

    void Button5Click();     // "List!": the List command
    void Button7Click();     // "Cancel": stops an opening text, else a List run at its next slice
    void Button12Click();    // "Sort (a - z)" over the Word column
    void Button15Click();    // "Sort ^" over the Frequency column
    void Button17Click();    // "Sort ^" over the Rank column
    void MenuItem4Click();   // "Help" -> "Help": shows the Help window
    void MenuItem8Click();   // "Help" -> "About": shows the About window
    void MenuItem11Click();  // "File" -> "Exit": ends the program
    void MenuItem21Click();  // "View" -> "Word chart": shows the Word chart window
    void MenuItem22Click();  // "View" -> "Concordance": shows the Concordance window
    void StringGrid1DblClick();  // searches the Concordance window for the row's word or phrase

    // The source text panel (tform1_source.cpp).
    void Button2Click();   // "Clear text"
    void Button11Click();  // "Paste From Clipboard"; "File" -> "Paste from Clipboard"
    void Button13Click();  // "Open text"; "File" -> "Open text"

    // The Seek List page (tform1_seek_list.cpp).
    void Button1Click();   // "Open list"; "Seek List" -> "Open List"
    void Button3Click();   // "Add"
    void Button8Click();   // "Remove selected"; "Seek List" -> "Remove selected"
    void Button9Click();   // "Save list"; "Seek List" -> "Save List"
    void Button10Click();  // "Remove all"; "Seek List" -> "Remove all"

    // The Preferences page (tform1_preferences.cpp).
    void ComboBox1Select();         // a lower length limit chosen from the list
    void ComboBox2Select();         // an upper length limit chosen from the list
    void ComboBox3Select();         // an exact length chosen from the list
    void CheckBox2Click();          // "List only words with" checked or unchecked, by anyone
    void ComboBoxStopListSelect();  // "Leave out the words of:" chosen from the list

    // The results table's commands and export (tform1_results.cpp).
    void Button4Click();   // "Save as text"; "File" -> "Save Results"; "Results" -> "Save as text"
    void BitBtn1Click();   // "Save as csv (Excel)"; "Results" -> "Save as csv (Excel)"
    void Button6Click();   // "Clear all"; "Results" -> "Clear all"
    void Button16Click();  // "Clear col" over the Frequency column
    void Button18Click();  // "Clear col" over the Rank column
    void Button19Click();  // "Copy to Clip"; "Results" -> "Copy to Clipboard"
    void SaveAsExcelWorkbook1Click();  // "Results" -> "Save as Excel workbook"

  protected:
    // Closing the main window ends the program, as "Exit" does.
    void closeEvent(QCloseEvent* event) override;

    // A file dropped anywhere on the window opens as "Open text" opens it (tform1_source.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Takes the drops of files from the controls that take dropped text themselves.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    template <class Signal, class Sender>
    void ConnectGuarded(Sender* sender, Signal signal, void (TForm1::*handler)());
    void RunGuarded(void (TForm1::*handler)());
    void Guarded(const std::function<void()>& action);
    void ReportError(const std::exception& error);
    void FinishLayout();
    void ConnectHandlers();
    void SetUpPreferencesPanel();  // tform1_preferences.cpp
    void TextFileOpened(const std::string& path, TextFileLoad::Outcome outcome);  // tform1_source
    void StartTextFileLoad(const std::string& path);                              // tform1_source
    void AcceptFileDrops();                                                       // tform1_source
    bool TakeFileDrop(QEvent& event);                                             // tform1_source
    void Terminate();

    const Collation& collation_;
    std::unique_ptr<Ui::TForm1> ui_;
    GridModel* grid_model_;
    std::unique_ptr<UserDialogs> dialogs_;
    std::unique_ptr<MemoTextCache> memo_text_;
    std::unique_ptr<StopListChoice> stop_list_choice_;  // ComboBoxStopList's lists
    TextFileLoad* text_load_ = nullptr;  // the "Open text" in progress, a child of the window
    bool text_loading_ = false;          // text_load_ is set
    bool list_running_ = false;
    bool terminating_ = false;
    QString TextFileName;      // the path of the text file opened last
    QString SeekListFileName;  // the path of the Seek List file opened last
};

// The main window, set at start-up and kept until the program ends.
extern TForm1* Form1;

// Set by "Cancel"; each part of a List run clears it when it starts.
extern bool CancelRequested;

}  // namespace quorvane
