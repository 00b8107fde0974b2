// The source text panel's commands: clear, paste and open the text.
#include "gui/tform1.h"

#include <optional>
#include <string>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include "core/io/text_loading.h"
#include "gui/control_text.h"
#include "gui/memo_edit.h"
#include "ui_tform1.h"

namespace quorvane {

namespace {

FileDialogSettings OpenTextDialog() {
    return {QStringLiteral("Open your file"), QStringLiteral("Text file|*.txt"),
            QStringLiteral("txt"), QCoreApplication::applicationDirPath()};
}

}  // namespace

void TForm1::Button2Click() {
    // The user asks for an empty box now: a text still being opened is dropped first.
    if (text_load_ != nullptr)
        text_load_->Cancel();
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
    ui_->Memo1->InsertText(UpToFirstNul(clipboard->text()));
}

void TForm1::Button13Click() {
    // One text opens at a time: "Open text" meanwhile is ignored, as a second "List!" is.
    if (text_load_ != nullptr)
        return;
    const std::optional<QString> chosen = ChooseFileToOpen(*dialogs_, OpenTextDialog());
    if (!chosen)
        return;
    const std::string path = ChosenFilePath(*chosen, "txt");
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

}  // namespace quorvane
