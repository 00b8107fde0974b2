// The main window: its controls come from tform1.ui; this class wires them to the handlers.
#include "gui/main_window/tform1.h"

#include <algorithm>

#include <absl/cleanup/cleanup.h>

#include <QCloseEvent>
#include <QLayout>
#include <QScreen>

#include "core/base/error.h"
#include "core/base/version.h"
#include "core/table/grid_sort.h"
#include "gui/common/app_icons.h"
#include "gui/common/control_text.h"
#include "gui/common/design_properties.h"
#include "gui/concordance/tform_concordance.h"
#include "gui/dialogs/qt_user_dialogs.h"
#include "gui/dialogs/tform2.h"
#include "gui/dialogs/tform4.h"
#include "gui/main_window/grid_model.h"
#include "gui/main_window/list_command.h"
#include "gui/main_window/stop_list_choice.h"
#include "gui/word_chart/tform_chart.h"
#include "ui_tform1.h"

namespace quorvane {

TForm1* Form1 = nullptr;
bool CancelRequested = false;

namespace {

// The window is fixed: it can be minimised and closed, not resized or maximised.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// Check boxes take their width from their caption; the form gives the least width.
void FitToText(QWidget* widget) {
    QRect bounds = widget->geometry();
    bounds.setWidth(std::max(bounds.width(), widget->sizeHint().width()));
    widget->setGeometry(bounds);
}

// Shows a secondary window, or brings it to the front where it stands.
void ShowInFront(QWidget* window) {
    if (window == nullptr)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// Sorts the table by `column` unless the column's first data cell is empty.
template <class Sort>
void SortIfFilled(GridModel& model, int column, Sort sort) {
    const Grid& grid = model.grid();
    if (grid.RowCount() < 2 || grid.Cell(column, 1).empty())
        return;
    model.Mutate([&](Grid& g) { sort(g, column); });
}

}  // namespace

TForm1::TForm1(const Collation& collation, QWidget* parent)
    : QMainWindow(parent, kWindowFlags),
      collation_(collation),
      ui_(std::make_unique<Ui::TForm1>()),
      grid_model_(new GridModel(this)),
      dialogs_(std::make_unique<QtUserDialogs>(this)) {
    ui_->setupUi(this);
    setWindowTitle(TextFromUtf8(kProgramTitle));
    ui_->StringGrid1->setModel(grid_model_);
    ui_->StringGrid1->setItemDelegate(new GridCellDelegate(ui_->StringGrid1));
    setWindowIcon(ApplicationIcon());
    ui_->BitBtn1->setIcon(SpreadsheetIcon());
    FinishLayout();
    memo_text_ = std::make_unique<MemoTextCache>(*ui_->Memo1);
    connect(ui_->Memo1, &MemoEdit::TextForCommandsChanged, this,
            [this] { memo_text_->MarkChanged(); });
    SetUpPreferencesPanel();
    ConnectHandlers();
    AcceptFileDrops();
}

void TForm1::FinishLayout() {
    ApplyDesignProperties(*this);
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label != ui_->Label4)
            label->adjustSize();
    }
    for (QCheckBox* box : findChildren<QCheckBox*>())
        FitToText(box);

    // The central widget's fixed size and the menu bar's height make the window's fixed size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TForm1::ConnectHandlers() {
    ConnectGuarded(ui_->Button5, &QPushButton::clicked, &TForm1::Button5Click);
    ConnectGuarded(ui_->Button7, &QPushButton::clicked, &TForm1::Button7Click);
    ConnectGuarded(ui_->Button12, &QPushButton::clicked, &TForm1::Button12Click);
    ConnectGuarded(ui_->Button15, &QPushButton::clicked, &TForm1::Button15Click);
    ConnectGuarded(ui_->Button17, &QPushButton::clicked, &TForm1::Button17Click);
    ConnectGuarded(ui_->MenuItem4, &QAction::triggered, &TForm1::MenuItem4Click);
    ConnectGuarded(ui_->MenuItem8, &QAction::triggered, &TForm1::MenuItem8Click);
    ConnectGuarded(ui_->MenuItem11, &QAction::triggered, &TForm1::MenuItem11Click);
    ConnectGuarded(ui_->MenuItem21, &QAction::triggered, &TForm1::MenuItem21Click);
    ConnectGuarded(ui_->MenuItem22, &QAction::triggered, &TForm1::MenuItem22Click);
    ConnectGuarded(ui_->StringGrid1, &QTableView::doubleClicked, &TForm1::StringGrid1DblClick);

    ConnectGuarded(ui_->Button2, &QPushButton::clicked, &TForm1::Button2Click);
    ConnectGuarded(ui_->Button11, &QPushButton::clicked, &TForm1::Button11Click);
    ConnectGuarded(ui_->MenuItem15, &QAction::triggered, &TForm1::Button11Click);
    ConnectGuarded(ui_->Button13, &QPushButton::clicked, &TForm1::Button13Click);
    ConnectGuarded(ui_->MenuItem14, &QAction::triggered, &TForm1::Button13Click);

    ConnectGuarded(ui_->Button1, &QPushButton::clicked, &TForm1::Button1Click);
    ConnectGuarded(ui_->MenuItem9, &QAction::triggered, &TForm1::Button1Click);
    ConnectGuarded(ui_->Button3, &QPushButton::clicked, &TForm1::Button3Click);
    ConnectGuarded(ui_->Button8, &QPushButton::clicked, &TForm1::Button8Click);
    ConnectGuarded(ui_->MenuItem12, &QAction::triggered, &TForm1::Button8Click);
    ConnectGuarded(ui_->Button9, &QPushButton::clicked, &TForm1::Button9Click);
    ConnectGuarded(ui_->MenuItem10, &QAction::triggered, &TForm1::Button9Click);
    ConnectGuarded(ui_->Button10, &QPushButton::clicked, &TForm1::Button10Click);
    ConnectGuarded(ui_->MenuItem13, &QAction::triggered, &TForm1::Button10Click);

    // Only a user's choice from the list runs a range handler (a text set by code runs none);
    // every change of CheckBox2, by the user or by code, runs its handler.
    ConnectGuarded(ui_->ComboBox1, &QComboBox::activated, &TForm1::ComboBox1Select);
    ConnectGuarded(ui_->ComboBox2, &QComboBox::activated, &TForm1::ComboBox2Select);
    ConnectGuarded(ui_->ComboBox3, &QComboBox::activated, &TForm1::ComboBox3Select);
    ConnectGuarded(ui_->CheckBox2, &QCheckBox::toggled, &TForm1::CheckBox2Click);
    ConnectGuarded(ui_->ComboBoxStopList, &QComboBox::activated, &TForm1::ComboBoxStopListSelect);

    ConnectGuarded(ui_->Button4, &QPushButton::clicked, &TForm1::Button4Click);
    ConnectGuarded(ui_->MenuItem7, &QAction::triggered, &TForm1::Button4Click);
    ConnectGuarded(ui_->MenuItem16, &QAction::triggered, &TForm1::Button4Click);
    ConnectGuarded(ui_->BitBtn1, &QPushButton::clicked, &TForm1::BitBtn1Click);
    ConnectGuarded(ui_->MenuItem17, &QAction::triggered, &TForm1::BitBtn1Click);
    ConnectGuarded(ui_->SaveAsExcelWorkbook1, &QAction::triggered,
                   &TForm1::SaveAsExcelWorkbook1Click);
    ConnectGuarded(ui_->Button6, &QPushButton::clicked, &TForm1::Button6Click);
    ConnectGuarded(ui_->MenuItem18, &QAction::triggered, &TForm1::Button6Click);
    ConnectGuarded(ui_->Button16, &QPushButton::clicked, &TForm1::Button16Click);
    ConnectGuarded(ui_->Button18, &QPushButton::clicked, &TForm1::Button18Click);
    ConnectGuarded(ui_->Button19, &QPushButton::clicked, &TForm1::Button19Click);
    ConnectGuarded(ui_->MenuItem19, &QAction::triggered, &TForm1::Button19Click);
}

TForm1::~TForm1() {
    // Waits for the worker of an opening text, before the controls it fills go.
    delete text_load_;
}

void TForm1::SetUserDialogs(std::unique_ptr<UserDialogs> dialogs) {
    dialogs_ = std::move(dialogs);
}

void TForm1::Button5Click() {
    // A second "List!" while a run counts would start a run inside the run: ignore it.
    if (list_running_)
        return;
    list_running_ = true;
    absl::Cleanup done = [this] { list_running_ = false; };
    ListCommand command({.all_words = *ui_->RadioButton1,
                         .only_seek_list = *ui_->RadioButton2,
                         .ignore_numbers = *ui_->CheckBox6,
                         .filters = {.length_on = *ui_->CheckBox1,
                                     .min_length = *ui_->ComboBox1,
                                     .max_length = *ui_->ComboBox2,
                                     .require_vowel = *ui_->CheckBox3},
                         .stop_list = *stop_list_choice_,
                         .phrases = *ui_->ComboBoxPhrases,
                         .seek_list = *ui_->ListBox1,
                         .progress = *ui_->ProgressBar1,
                         .cancel = *ui_->Button7,
                         .word_count = *ui_->Label4,
                         .grid = *grid_model_,
                         .dialogs = *dialogs_,
                         .memo_text = *memo_text_,
                         .collation = collation_,
                         .cancel_requested = CancelRequested,
                         .terminating = terminating_,
                         .text_loading = text_loading_});
    command.Run();
}

void TForm1::Button7Click() {
    // "Cancel" stops what shows it: a text being opened, else a List run.
    if (text_load_ != nullptr && text_load_->ShowsProgress()) {
        text_load_->Cancel();
        return;
    }
    CancelRequested = true;
}

void TForm1::Button12Click() {
    SortIfFilled(*grid_model_, 0, [this](Grid& grid, int column) {
        SortRowsAlphabetically(grid, column, collation_);
    });
}

void TForm1::Button15Click() {
    SortIfFilled(*grid_model_, 1, &SortGridByNumber);
}

void TForm1::Button17Click() {
    SortIfFilled(*grid_model_, 2, &SortGridByNumber);
}

void TForm1::MenuItem4Click() {
    ShowInFront(Form4);
}

void TForm1::MenuItem8Click() {
    ShowInFront(Form2);
}

void TForm1::MenuItem21Click() {
    ShowInFront(FormChart);
}

void TForm1::MenuItem22Click() {
    ShowInFront(FormConcordance);
}

void TForm1::StringGrid1DblClick() {
    const QModelIndex current = ui_->StringGrid1->currentIndex();
    const Grid& grid = grid_model_->grid();
    if (!current.isValid() || FormConcordance == nullptr)
        return;
    // Model row r is the grid's data row r + 1; an emptied row has nothing to look for.
    const std::string& words = grid.Cell(0, static_cast<std::size_t>(current.row()) + 1);
    if (!words.empty())
        FormConcordance->SearchFor(TextFromUtf8(words));
}

MemoEdit& TForm1::SourceBox() {
    return *ui_->Memo1;
}

bool TForm1::IgnoreNumbers() const {
    return ui_->CheckBox6->isChecked();
}

void TForm1::MenuItem11Click() {
    Terminate();
}

void TForm1::closeEvent(QCloseEvent* event) {
    Terminate();
    event->accept();
}

void TForm1::Terminate() {
    // A List run in progress sees the flag at its next slice, writes what it counted and returns;
    // the event loop then ends.
    terminating_ = true;
    QCoreApplication::exit(0);
}

template <class Signal, class Sender>
void TForm1::ConnectGuarded(Sender* sender, Signal signal, void (TForm1::*handler)()) {
    connect(sender, signal, this, [this, handler] { RunGuarded(handler); });
}

void TForm1::RunGuarded(void (TForm1::*handler)()) {
    Guarded([this, handler] { (this->*handler)(); });
}

void TForm1::Guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void TForm1::ReportError(const std::exception& error) {
    ReportUncaughtError(*dialogs_, error);
}

}  // namespace quorvane
