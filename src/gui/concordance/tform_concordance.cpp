// The Concordance window: every occurrence of a word or phrase of the source text with the
// characters around it, sorted by the words around it, copied or saved on request.
#include "gui/concordance/tform_concordance.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <span>
#include <utility>

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/base/error.h"
#include "core/io/concordance_file.h"
#include "gui/common/control_text.h"
#include "gui/concordance/concordance_model.h"
#include "gui/concordance/concordance_search.h"
#include "gui/dialogs/secondary_window.h"
#include "gui/dialogs/user_dialogs.h"
#include "gui/text_box/memo_edit.h"
#include "gui/text_box/memo_offsets.h"
#include "gui/text_box/memo_text.h"

namespace quorvane {

TFormConcordance* FormConcordance = nullptr;

namespace {

constexpr int kDefaultContext = 40;
constexpr int kLeastContext = 10;
constexpr int kMostContext = 200;

// How often the window takes the hits found so far: soon enough for the first rows to show at
// once, seldom enough that a long search costs the table few updates.
constexpr int kPollMs = 15;

constexpr QSize kWindowSize(900, 560);

// The orders of ComboBoxConcordanceSort, in the order of ConcordanceOrder.
constexpr const char* kOrderNames[] = {"Position in the text", "1st word left",  "2nd word left",
                                       "3rd word left",        "1st word right", "2nd word right",
                                       "3rd word right"};

QPushButton* NewButton(const char* caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TFormConcordance::TFormConcordance(ConcordanceSource source, const Collation& collation,
                                   std::function<UserDialogs&()> dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window),
      source_(std::move(source)),
      collation_(collation),
      dialogs_(std::move(dialogs)),
      model_(new ConcordanceModel(this)) {
    setObjectName(QStringLiteral("FormConcordance"));
    setWindowTitle(QStringLiteral("Concordance"));
    BuildControls();
    resize(kWindowSize);
    FinishSecondaryWindow(*this);
    poll_.setInterval(kPollMs);
    ConnectHandlers();
}

TFormConcordance::~TFormConcordance() {
    StopWork();
}

void TFormConcordance::BuildControls() {
    auto* search_label = new QLabel(QStringLiteral("Word or phrase:"), this);
    search_text_ = new QLineEdit(this);
    search_text_->setObjectName(QStringLiteral("EditConcordance"));
    search_label->setBuddy(search_text_);
    search_ = NewButton("Search", "ButtonConcordanceSearch", this);
    auto* context_label = new QLabel(QStringLiteral("Context:"), this);
    context_ = new QSpinBox(this);
    context_->setObjectName(QStringLiteral("SpinBoxContext"));
    context_->setRange(kLeastContext, kMostContext);
    context_->setValue(kDefaultContext);
    context_->setSuffix(QStringLiteral(" characters"));
    context_label->setBuddy(context_);
    auto* sort_label = new QLabel(QStringLiteral("Sort by:"), this);
    sort_ = new QComboBox(this);
    sort_->setObjectName(QStringLiteral("ComboBoxConcordanceSort"));
    for (const char* name : kOrderNames)
        sort_->addItem(QString::fromLatin1(name));
    sort_label->setBuddy(sort_);

    auto* query_row = new QHBoxLayout;
    query_row->addWidget(search_label);
    query_row->addWidget(search_text_, 1);
    query_row->addWidget(search_);
    query_row->addSpacing(12);
    query_row->addWidget(context_label);
    query_row->addWidget(context_);
    query_row->addSpacing(12);
    query_row->addWidget(sort_label);
    query_row->addWidget(sort_);

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("ConcordanceTable"));
    table_->setModel(model_);
    table_->setItemDelegate(new ConcordanceDelegate(table_));
    table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(true);
    // Rows of one height: the view places a row without asking the rows above it.
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    QHeaderView* columns = table_->horizontalHeader();
    columns->setStretchLastSection(true);
    const int letter = table_->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    table_->setColumnWidth(ConcordanceModel::kLine, 8 * letter);
    table_->setColumnWidth(ConcordanceModel::kLeft, 42 * letter);  // 40 and the "…" of a cut
    table_->setColumnWidth(ConcordanceModel::kHit, 16 * letter);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("LabelConcordanceStatus"));
    changed_ = new QLabel(QStringLiteral("The text has changed: search again"), this);
    changed_->setObjectName(QStringLiteral("LabelConcordanceChanged"));
    changed_->setStyleSheet(QStringLiteral("color: #b00000;"));
    changed_->hide();
    copy_ = NewButton("Copy", "ButtonConcordanceCopy", this);
    save_text_ = NewButton("Save as text", "ButtonConcordanceSaveText", this);
    save_csv_ = NewButton("Save as csv", "ButtonConcordanceSaveCsv", this);
    save_excel_ = NewButton("Save as Excel workbook", "ButtonConcordanceSaveExcel", this);
    auto* bottom_row = new QHBoxLayout;
    bottom_row->addWidget(status_);
    bottom_row->addWidget(changed_);
    bottom_row->addStretch();
    for (QPushButton* button : {copy_, save_text_, save_csv_, save_excel_})
        bottom_row->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(query_row);
    layout->addWidget(table_, 1);
    layout->addLayout(bottom_row);
}

void TFormConcordance::ConnectHandlers() {
    const auto on = [this](auto* sender, auto signal, void (TFormConcordance::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guarded(handler); });
    };
    on(search_, &QPushButton::clicked, &TFormConcordance::ButtonConcordanceSearchClick);
    on(search_text_, &QLineEdit::returnPressed, &TFormConcordance::ButtonConcordanceSearchClick);
    on(sort_, &QComboBox::activated, &TFormConcordance::ComboBoxConcordanceSortSelect);
    on(context_, &QSpinBox::valueChanged, &TFormConcordance::SpinBoxContextChange);
    // A second click soon after the first is a double click, which selects the same.
    on(table_, &QTableView::clicked, &TFormConcordance::ConcordanceTableClick);
    on(table_, &QTableView::doubleClicked, &TFormConcordance::ConcordanceTableClick);
    on(copy_, &QPushButton::clicked, &TFormConcordance::ButtonConcordanceCopyClick);
    on(save_text_, &QPushButton::clicked, &TFormConcordance::ButtonConcordanceSaveTextClick);
    on(save_csv_, &QPushButton::clicked, &TFormConcordance::ButtonConcordanceSaveCsvClick);
    on(save_excel_, &QPushButton::clicked, &TFormConcordance::ButtonConcordanceSaveExcelClick);
    on(&poll_, &QTimer::timeout, &TFormConcordance::TakeHits);
    connect(&source_.memo, &MemoEdit::TextForCommandsChanged, this, &TFormConcordance::TextChanged);
}

void TFormConcordance::Guarded(void (TFormConcordance::*handler)()) {
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        ReportUncaughtError(dialogs_(), error);
    }
}

void TFormConcordance::SearchFor(const QString& words) {
    show();
    raise();
    activateWindow();
    search_text_->setText(words);
    Guarded(&TFormConcordance::ButtonConcordanceSearchClick);
}

void TFormConcordance::ButtonConcordanceSearchClick() {
    // The text is read with events served: a second search meanwhile would read it inside the
    // first read.
    if (reading_)
        return;
    Search();
}

void TFormConcordance::Search() {
    StopWork();
    std::optional<ConcordanceQuery> query;
    try {
        query.emplace(search_text_->text().toStdString(), source_.word_rule());
    } catch (const Error& error) {
        model_->Reset(std::make_shared<const std::string>());
        revision_ = 0;
        changed_->hide();
        status_->setText(QString::fromUtf8(error.what()));
        return;
    }
    reading_ = true;
    const MemoTextCache::Text* read = source_.text.ReadServingEvents(source_.terminating);
    reading_ = false;
    if (read == nullptr)
        return;
    const MemoTextCache::Text text = *read;
    StopWork();  // a search started while the text was read
    rule_ = query->Rule();
    revision_ = text.revision;
    offsets_.reset();
    model_->Reset(text.utf8);
    changed_->hide();
    status_->setText(QStringLiteral("Searching..."));
    stream_ = std::make_shared<HitStream>();
    work_ = Work::kSearch;
    worker_.Start([stream = stream_, utf8 = text.utf8, query = std::move(*query)] {
        stream->Search(*utf8, query);
    });
    poll_.start();
}

void TFormConcordance::StopWork() {
    if (stream_)
        stream_->Stop();
    if (stop_)
        *stop_ = true;
    worker_.Wait();
    poll_.stop();
    poll_.setInterval(kPollMs);
    stream_.reset();
    stream_ended_ = false;
    backlog_.clear();
    backlog_shown_ = 0;
    stop_.reset();
    work_ = Work::kNone;
    // What the stopped job threw belongs to a search or sort nobody waits for any more.
    try {
        worker_.RethrowError();
    } catch (const std::exception&) {
    }
}

void TFormConcordance::TakeHits() {
    if (work_ == Work::kSort) {
        if (worker_.Done())
            SortEnded();
        return;
    }
    if (work_ != Work::kSearch)
        return;
    if (!stream_ended_) {
        std::vector<ConcordanceHit> batch;
        stream_ended_ = stream_->Take(batch);
        if (!batch.empty())
            backlog_.push_back(std::move(batch));
    }
    // The table takes a few thousand rows at a time for as long as a tick may take; the rest
    // comes at the next tick, at once.
    QElapsedTimer spent;
    spent.start();
    bool first = true;
    while (!backlog_.empty() && (first || spent.elapsed() < append_budget_ms_)) {
        const std::vector<ConcordanceHit>& batch = backlog_.front();
        const std::size_t rows = std::min(append_rows_, batch.size() - backlog_shown_);
        model_->Append(std::span(batch).subspan(backlog_shown_, rows));
        backlog_shown_ += rows;
        if (backlog_shown_ == batch.size()) {
            backlog_.pop_front();
            backlog_shown_ = 0;
        }
        first = false;
    }
    if (!stream_ended_ || !backlog_.empty()) {
        poll_.setInterval(backlog_.empty() ? kPollMs : 0);
        ShowCount();
        return;
    }
    worker_.Wait();
    poll_.stop();
    poll_.setInterval(kPollMs);
    stream_.reset();
    stream_ended_ = false;
    work_ = Work::kNone;
    worker_.RethrowError();
    order_ = ConcordanceOrder::kPosition;
    ShowCount();
    if (static_cast<ConcordanceOrder>(sort_->currentIndex()) != order_)
        StartSort();
}

void TFormConcordance::ComboBoxConcordanceSortSelect() {
    // A search in progress sorts its rows when it ends.
    if (work_ == Work::kSearch)
        return;
    StopWork();
    StartSort();
}

void TFormConcordance::StartSort() {
    const auto order = static_cast<ConcordanceOrder>(sort_->currentIndex());
    if (order == order_ || model_->HitCount() == 0) {
        order_ = order;
        return;
    }
    sorted_ = model_->Hits();
    stop_ = std::make_shared<std::atomic<bool>>(false);
    work_ = Work::kSort;
    status_->setText(QStringLiteral("Sorting..."));
    worker_.Start([this, order, stop = stop_, text = model_->SharedText(), rule = rule_] {
        sort_done_ = SortConcordance(*text, sorted_, order, rule, collation_,
                                     [&stop] { return stop->load(); });
        if (sort_done_)
            sorted_rows_ = HitChunks(sorted_);
    });
    poll_.start();
}

void TFormConcordance::SortEnded() {
    worker_.Wait();
    poll_.stop();
    stop_.reset();
    work_ = Work::kNone;
    worker_.RethrowError();
    if (sort_done_) {
        order_ = static_cast<ConcordanceOrder>(sort_->currentIndex());
        model_->Reorder(std::move(sorted_rows_));
    }
    sorted_.clear();
    sorted_rows_ = HitChunks();
    ShowCount();
    // The order was changed again while the rows were sorted.
    if (static_cast<ConcordanceOrder>(sort_->currentIndex()) != order_)
        StartSort();
}

void TFormConcordance::ShowCount() {
    const auto count = static_cast<qulonglong>(model_->HitCount());
    QString text =
        count == 1 ? QStringLiteral("1 occurrence") : QStringLiteral("%1 occurrences").arg(count);
    if (work_ == Work::kSearch)
        text += QStringLiteral(" so far...");
    status_->setText(text);
}

void TFormConcordance::SpinBoxContextChange() {
    model_->SetWidth(static_cast<std::size_t>(context_->value()));
}

void TFormConcordance::TextChanged() {
    // The document the offsets were learnt from may be gone.
    offsets_.reset();
    if (revision_ != 0)
        changed_->show();
}

bool TFormConcordance::OutOfDate() const {
    return revision_ == 0 || revision_ != source_.text.Revision() || source_.memo.Loading();
}

void TFormConcordance::ConcordanceTableClick() {
    const QModelIndex index = table_->currentIndex();
    if (!index.isValid() || OutOfDate())
        return;
    const ConcordanceHit& hit = model_->Hit(static_cast<std::size_t>(index.row()));
    QTextDocument* document = source_.memo.document();
    if (!offsets_)
        offsets_ = std::make_unique<memo::MemoOffsets>(*document);
    const int begin = offsets_->PositionAt(hit.begin);
    const int end = offsets_->PositionAfter(hit.end);
    QTextCursor cursor(document);
    cursor.setPosition(begin);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    source_.memo.setTextCursor(cursor);
    source_.memo.ensureCursorVisible();
}

void TFormConcordance::ButtonConcordanceCopyClick() {
    const std::string text = FormatConcordance(model_->Text(), model_->Hits(), model_->Width(),
                                               ConcordanceFormat::kClipboard);
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    auto* clipboard_data = new QMimeData;
    // Both names of plain text, as "Copy to Clip" gives them.
    clipboard_data->setData(QStringLiteral("text/plain"), bytes);
    clipboard_data->setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
    QGuiApplication::clipboard()->setMimeData(clipboard_data);
}

void TFormConcordance::ButtonConcordanceSaveTextClick() {
    SaveRows("Text file|*.txt", "txt", ConcordanceFormat::kText, false);
}

void TFormConcordance::ButtonConcordanceSaveCsvClick() {
    SaveRows("Excel csv|*.csv", "csv", ConcordanceFormat::kCsv, false);
}

void TFormConcordance::ButtonConcordanceSaveExcelClick() {
    SaveRows("Excel workbook|*.xlsx", "xlsx", ConcordanceFormat::kText, true);
}

void TFormConcordance::SaveRows(const char* filter, const char* extension, ConcordanceFormat format,
                                bool workbook) {
    UserDialogs& dialogs = dialogs_();
    // As the results' saves: a fresh dialog each time, in the working folder of this moment.
    const std::optional<QString> chosen = ChooseFileToSave(
        dialogs, {QStringLiteral("Save the concordance"), QString::fromLatin1(filter),
                  QString::fromLatin1(extension), QDir::currentPath()});
    if (!chosen)
        return;
    const std::string path = ChosenFilePath(*chosen, extension);
    if (workbook) {
        SaveConcordanceAsXlsx(model_->Text(), model_->Hits(), model_->Width(), path);
    } else {
        SaveConcordance(model_->Text(), model_->Hits(), model_->Width(), format, path);
    }
    dialogs.Message(QStringLiteral("File save : ") + ShownPath(path));
}

}  // namespace quorvane
