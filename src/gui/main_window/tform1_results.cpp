// The results table's commands: clear, copy to the clipboard, save as text, CSV or a workbook.
#include "gui/main_window/tform1.h"

#include <optional>
#include <string>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>

#include "core/io/results_file.h"
#include "core/table/grid_export.h"
#include "gui/common/control_text.h"
#include "gui/main_window/grid_model.h"
#include "ui_tform1.h"

namespace quorvane {

namespace {

// How one of the file formats is saved.
struct ResultsFormat {
    const char* filter;
    const char* default_extension;
    void (*save)(const Grid& grid, const std::string& path);
};

constexpr ResultsFormat kTextFormat{"Text file|*.txt", "txt", &SaveGridAsText};
constexpr ResultsFormat kCsvFormat{"Excel csv|*.csv", "csv", &SaveGridAsCsv};
constexpr ResultsFormat kXlsxFormat{"Excel workbook|*.xlsx", "xlsx", &SaveGridAsXlsx};

// Asks for a file name and writes the whole table to it. The file is replaced all or nothing: a
// save that fails leaves an earlier file of that name as it was, and the error goes on to the
// report without the "File save : " message.
void SaveResults(UserDialogs& dialogs, const Grid& grid, const ResultsFormat& format) {
    // A fresh dialog for each save, opening in the working folder of this moment, no name preset.
    const std::optional<QString> chosen = ChooseFileToSave(
        dialogs, {QStringLiteral("Save your Results file"), QString::fromLatin1(format.filter),
                  QString::fromLatin1(format.default_extension), QDir::currentPath()});
    if (!chosen)
        return;
    const std::string path = ChosenFilePath(*chosen, format.default_extension);
    format.save(grid, path);
    dialogs.Message(QStringLiteral("File save : ") + ShownPath(path));
}

}  // namespace

void TForm1::Button4Click() {
    SaveResults(*dialogs_, grid_model_->grid(), kTextFormat);
}

void TForm1::BitBtn1Click() {
    SaveResults(*dialogs_, grid_model_->grid(), kCsvFormat);
}

void TForm1::SaveAsExcelWorkbook1Click() {
    SaveResults(*dialogs_, grid_model_->grid(), kXlsxFormat);
}

void TForm1::Button6Click() {
    grid_model_->ClearAll();
}

void TForm1::Button16Click() {
    grid_model_->ClearColumn(1);
}

void TForm1::Button18Click() {
    grid_model_->ClearColumn(2);
}

void TForm1::Button19Click() {
    // The whole table, whatever the user has selected in it, as UTF-8 plain text: written
    // straight into the clipboard's bytes, with no UTF-16 copy of a table of many megabytes.
    const Grid& grid = grid_model_->grid();
    QByteArray text(static_cast<qsizetype>(FormattedGridSize(grid, kClipboardSeparator)),
                    Qt::Uninitialized);
    FormatGridRowsInto(grid, kClipboardSeparator, text.data());
    auto* clipboard_data = new QMimeData;
    // Both names of plain text: QMimeData::hasText looks for the one, X11 offers the other.
    clipboard_data->setData(QStringLiteral("text/plain"), text);
    clipboard_data->setData(QStringLiteral("text/plain;charset=utf-8"), text);
    QGuiApplication::clipboard()->setMimeData(clipboard_data);
}

}  // namespace quorvane
