// The source text panel's commands: clear, paste and open the text.
#include "gui/main_window/tform1.h"

#include <algorithm>
#include <optional>
#include <string>

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "core/io/text_loading.h"
#include "gui/common/control_text.h"
#include "gui/text_box/memo_edit.h"
#include "ui_tform1.h"

namespace quorvane {

namespace {

FileDialogSettings OpenTextDialog() {
    return {QStringLiteral("Open your file"), QStringLiteral("Text file|*.txt"),
            QStringLiteral("txt"), QCoreApplication::applicationDirPath()};
}

}  // namespace

void TForm1::Button2Click() {
    // The user asks for an empty box now: a text still being opened or pasted is dropped first.
    if (text_load_ != nullptr)
        text_load_->Cancel();
    if (text_paste_ != nullptr)
        text_paste_->Cancel();
    ui_->Memo1->Clear();
    ui_->Edit2->clear();
    ui_->Label4->clear();
    ui_->Edit2->hide();
    ui_->Memo1->setFocus();
}

void TForm1::Button11Click() {
    // While a text is being opened the box is read-only, and a read-only box takes no paste.
    if (ui_->Memo1->isReadOnly())
        return;
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    if (clipboard == nullptr || !clipboard->hasText())
        return;
    // Replaces the selection, or goes in at the caret; the text around it stays.
    QString text = UpToFirstNul(clipboard->text());
    if (text.size() > MemoEdit::kSlicedPasteAbove) {
        PasteText(std::move(text));
        return;
    }
    ui_->Memo1->InsertText(text);
}

// A large text goes in a slice at a time, as "Open text" fills the box.
void TForm1::PasteText(QString text) {
    if (text_load_ != nullptr || text_paste_ != nullptr)
        return;
    text_paste_ = new TextPaste(
        {.memo = *ui_->Memo1,
         .progress = *ui_->ProgressBar1,
         .cancel = *ui_->Button7,
         .show_progress = !list_running_},
        std::move(text),
        [this](bool /*pasted*/) {
            text_paste_->deleteLater();
            text_paste_ = nullptr;
            text_loading_ = false;
        },
        this);
    text_loading_ = true;
}

void TForm1::Button13Click() {
    // One text opens at a time: "Open text" meanwhile is ignored, as a second "List!" is.
    if (text_load_ != nullptr || text_paste_ != nullptr)
        return;
    const std::optional<QString> chosen = ChooseFileToOpen(*dialogs_, OpenTextDialog());
    if (!chosen)
        return;
    StartTextFileLoad(ChosenFilePath(*chosen, "txt"));
}

void TForm1::OpenTextFile(const std::string& path) {
    if (text_load_ != nullptr || text_paste_ != nullptr)
        return;
    Guarded([&] { StartTextFileLoad(path); });
}

void TForm1::StartTextFileLoad(const std::string& path) {
    // Refused before anything changes: a FIFO would block the read, a device never end.
    CheckTextFileToOpen(path, kMaxTextBoxFileBytes);
    text_load_ = new TextFileLoad(
        {.memo = *ui_->Memo1,
         .progress = *ui_->ProgressBar1,
         .cancel = *ui_->Button7,
         .show_progress = !list_running_},
        path,
        [this, path](TextFileLoad::Outcome outcome) {
            Guarded([&] { TextFileOpened(path, std::move(outcome)); });
        },
        this);
    text_loading_ = true;
}

// The end of "Open text": a file that could not be read leaves the box, TextFileName and Edit2
// as they were; a file that is no UTF-8 text empties the box.
void TForm1::TextFileOpened(const std::string& path, TextFileLoad::Outcome outcome) {
    text_load_->deleteLater();
    text_load_ = nullptr;
    text_loading_ = false;
    using Kind = TextFileLoad::Outcome::Kind;
    if (outcome.kind == Kind::kCancelled)
        return;
    if (outcome.kind == Kind::kFailed)
        std::rethrow_exception(outcome.error);
    TextFileName = ShownPath(path);
    const bool empty = !outcome.utf8 || outcome.utf8->empty();
    if (empty)
        ui_->Memo1->Clear();
    else
        memo_text_->Seed(outcome.utf8, outcome.words);  // the file's bytes are the text
    ui_->Edit2->setText(TextFileName);
    ui_->Edit2->show();
    if (empty)
        dialogs_->Message(QStringLiteral("invalid characters in text"));
}

void TForm1::AcceptFileDrops() {
    setAcceptDrops(true);
    // The text boxes take dropped text themselves, and would take a file's address as text.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->acceptDrops())
            control->installEventFilter(this);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (TakeFileDrop(*event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!TakeFileDrop(*event))
        QMainWindow::dragEnterEvent(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (!TakeFileDrop(*event))
        QMainWindow::dragMoveEvent(event);
}

void TForm1::dropEvent(QDropEvent* event) {
    if (!TakeFileDrop(*event))
        QMainWindow::dropEvent(event);
}

// Takes a drag of local files: accepts it, and on the drop opens the one file or says to drop
// one at a time. Anything else (text, a web address) is left to the control under the mouse.
bool TForm1::TakeFileDrop(QEvent& event) {
    const auto type = event.type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto& drop = static_cast<QDropEvent&>(event);
    const QMimeData* dragged = drop.mimeData();
    if (dragged == nullptr || !dragged->hasUrls())
        return false;
    const QList<QUrl> urls = dragged->urls();
    if (urls.isEmpty() ||
        !std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        return false;
    drop.acceptProposedAction();
    if (type != QEvent::Drop)
        return true;
    // After the drop has ended: the file manager waits for its answer while a message shows.
    if (urls.size() > 1) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                Guarded([this] { dialogs_->Message(QStringLiteral("Drop one file at a time.")); });
            },
            Qt::QueuedConnection);
        return true;
    }
    const std::string path = QFile::encodeName(urls.front().toLocalFile()).toStdString();
    QMetaObject::invokeMethod(
        this, [this, path] { OpenTextFile(path); }, Qt::QueuedConnection);
    return true;
}

}  // namespace quorvane
