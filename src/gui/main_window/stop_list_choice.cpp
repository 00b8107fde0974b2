// The Preferences page's stop-list box: its items and the list each stands for.
#include "gui/main_window/stop_list_choice.h"

#include <optional>

#include <absl/cleanup/cleanup.h>

#include <QComboBox>
#include <QFileInfo>

#include "core/count/builtin_stop_lists.h"
#include "core/count/stop_list.h"
#include "core/io/stop_list_file.h"
#include "gui/common/control_text.h"
#include "gui/dialogs/user_dialogs.h"

namespace quorvane {

namespace {

// What an item stands for, kept in its user data.
enum ItemRole : int { kPathRole = Qt::UserRole, kCodeRole = Qt::UserRole + 1 };

const QString kNoList = QStringLiteral("no list");
const QString kBrowse = QStringLiteral("a file...");

FileDialogSettings StopListDialog() {
    return {.title = QStringLiteral("Open a stop list"),
            .filter = QStringLiteral("Stop list|*.txt *.stop"),
            .default_extension = {},
            .folder = {}};
}

}  // namespace

StopListChoice::StopListChoice(QComboBox& box) : box_(box) {
    box_.clear();
    box_.addItem(kNoList);
    for (const BuiltinStopList& list : BuiltinStopLists()) {
        box_.addItem(TextFromUtf8(list.name));
        box_.setItemData(box_.count() - 1, TextFromUtf8(list.code), kCodeRole);
    }
    box_.addItem(kBrowse);
    box_.setCurrentIndex(0);
}

int StopListChoice::BrowseItemIndex() const {
    return box_.count() - 1;
}

int StopListChoice::FileItemIndex() const {
    const int index = box_.count() - 2;
    return box_.itemData(index, kPathRole).isValid() ? index : -1;
}

void StopListChoice::AddFileItem(const QString& chosen) {
    int index = FileItemIndex();
    if (index < 0) {
        index = BrowseItemIndex();
        box_.insertItem(index, QString());
    }
    box_.setItemText(index, QFileInfo(chosen).fileName());
    box_.setItemData(index, chosen, kPathRole);
    box_.setItemData(index, chosen, Qt::ToolTipRole);
}

void StopListChoice::Chosen(UserDialogs& dialogs) {
    if (box_.currentIndex() != BrowseItemIndex()) {
        current_ = box_.currentIndex();
        return;
    }
    // Whatever happens below, the box shows a list, never "a file...".
    absl::Cleanup show_choice = [this] { box_.setCurrentIndex(current_); };
    const std::optional<QString> chosen = dialogs.GetOpenFileName(StopListDialog());
    if (!chosen)
        return;
    // Read before anything changes: a file that cannot be read leaves the choice as it was.
    ReadStopListFile(ChosenFilePath(*chosen, ""));
    AddFileItem(*chosen);
    current_ = FileItemIndex();
}

std::shared_ptr<const StopList> StopListChoice::Load() const {
    const int index = box_.currentIndex();
    if (const QVariant path = box_.itemData(index, kPathRole); path.isValid())
        return std::make_shared<const StopList>(
            ReadStopListFile(ChosenFilePath(path.toString(), "")));
    if (const QVariant code = box_.itemData(index, kCodeRole); code.isValid()) {
        if (const BuiltinStopList* list = FindBuiltinStopList(code.toString().toStdString()))
            return std::make_shared<const StopList>(StopListOf(*list));
    }
    return nullptr;
}

}  // namespace quorvane
