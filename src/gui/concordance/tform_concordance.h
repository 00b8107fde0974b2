// The Concordance window: every occurrence of a word or phrase of the source text with the
// characters around it, sorted by the words around it, copied or saved on request.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTimer>
#include <QWidget>

#include "core/table/concordance_table.h"
#include "core/text/word_scanner.h"
#include "gui/common/background_job.h"
#include "gui/concordance/concordance_model.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace quorvane {

class Collation;
class HitStream;
class MemoEdit;
class MemoTextCache;
class UserDialogs;
namespace memo {
class MemoOffsets;
}

// What the window searches: the source text box and its text as the commands read it, the word
// rule of the moment ("Ignore numbers." makes digits separators), and whether the program ends.
struct ConcordanceSource {
    MemoEdit& memo;
    MemoTextCache& text;
    std::function<Separators()> word_rule;
    std::function<bool()> terminating;
};

// Created hidden at start-up and kept until the program ends; "View" -> "Concordance" shows it
// and its close box hides it again. "Search" (or Enter in the search box) reads the text box's
// exact text and searches it on a worker thread; the hits come into the table in batches while
// the window stays usable, in text order, then in the order chosen. Clicking a row selects that
// occurrence in the text box. An edit of the text marks the rows out of date: a click then
// selects nothing until the text is searched again.
class TFormConcordance : public QWidget {
    Q_OBJECT

  public:
    // `source` and `collation` must outlive the window. `dialogs` gives the main window's dialogs
    // of the moment, for the save dialogs, their messages and the error report.
    TFormConcordance(ConcordanceSource source, const Collation& collation,
                     std::function<UserDialogs&()> dialogs, QWidget* parent = nullptr);
    ~TFormConcordance() override;

    // Shows the window and searches for `words` (a row of the results table).
    void SearchFor(const QString& words);

    // How many rows a tick of the search puts into the table at a time, and for how long (at
    // least once a tick). Tests make the ticks tiny to see rows come over many of them.
    void SetAppendSlice(std::size_t rows, qint64 budget_ms) {
        append_rows_ = rows;
        append_budget_ms_ = budget_ms;
    }

    // True while a search or a sort runs on the worker.
    bool Busy() const { return work_ != Work::kNone; }

    void ButtonConcordanceSearchClick();     // "Search", and Enter in EditConcordance
    void ComboBoxConcordanceSortSelect();    // the order of the rows
    void SpinBoxContextChange();             // the characters of context on each side
    void ConcordanceTableClick();            // selects the row's occurrence in the text box
    void ButtonConcordanceCopyClick();       // "Copy": the rows, TAB-separated, to the clipboard
    void ButtonConcordanceSaveTextClick();   // "Save as text"
    void ButtonConcordanceSaveCsvClick();    // "Save as csv"
    void ButtonConcordanceSaveExcelClick();  // "Save as Excel workbook"

  private:
    enum class Work { kNone, kSearch, kSort };

    void BuildControls();
    void ConnectHandlers();
    void Guarded(void (TFormConcordance::*handler)());
    void Search();
    void StopWork();
    void TakeHits();
    void StartSort();
    void SortEnded();
    void TextChanged();
    bool OutOfDate() const;
    void ShowCount();
    void SaveRows(const char* filter, const char* extension, ConcordanceFormat format,
                  bool workbook);

    ConcordanceSource source_;
    const Collation& collation_;
    std::function<UserDialogs&()> dialogs_;
    ConcordanceModel* model_;

    BackgroundJob worker_;
    Work work_ = Work::kNone;
    std::shared_ptr<HitStream> stream_;  // of the search in progress
    // Taken from the stream, not in the table yet: the batches as taken, and how many rows of
    // the first one the table holds. Never one vector: a search of millions of hits would copy
    // it whole at each growth and each removal from its front.
    std::deque<std::vector<ConcordanceHit>> backlog_;
    std::size_t backlog_shown_ = 0;
    bool stream_ended_ = false;  // every hit of the search has been taken
    std::size_t append_rows_ = 4096;
    qint64 append_budget_ms_ = 8;
    std::vector<ConcordanceHit> sorted_;       // the sort in progress works on it
    HitChunks sorted_rows_;                    // the rows it gives, made on the worker
    std::shared_ptr<std::atomic<bool>> stop_;  // the sort in progress stops when set
    bool sort_done_ = false;
    QTimer poll_;  // takes the worker's hits and notices the end of its work
    bool reading_ = false;
    Separators rule_ = Separators::kStandard;               // of the rows shown
    ConcordanceOrder order_ = ConcordanceOrder::kPosition;  // of the rows shown
    std::uint64_t revision_ = 0;                  // of the text the rows point into; 0: none
    std::unique_ptr<memo::MemoOffsets> offsets_;  // of that text in the text box, once needed

    // The controls.
    QLineEdit* search_text_;   // EditConcordance
    QPushButton* search_;      // ButtonConcordanceSearch
    QSpinBox* context_;        // SpinBoxContext
    QComboBox* sort_;          // ComboBoxConcordanceSort
    QTableView* table_;        // ConcordanceTable
    QLabel* status_;           // LabelConcordanceStatus: the count, or why nothing is sought
    QLabel* changed_;          // LabelConcordanceChanged: the rows are out of date
    QPushButton* copy_;        // ButtonConcordanceCopy
    QPushButton* save_text_;   // ButtonConcordanceSaveText
    QPushButton* save_csv_;    // ButtonConcordanceSaveCsv
    QPushButton* save_excel_;  // ButtonConcordanceSaveExcel
};

extern TFormConcordance* FormConcordance;

}  // namespace quorvane
