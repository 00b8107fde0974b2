// The stop list chosen on the Preferences page: none, a built-in language's, or a file's.
#pragma once

#include <memory>

#include <QString>

class QComboBox;

namespace quorvane {

class StopList;
class UserDialogs;

// Keeps ComboBoxStopList's items and what each stands for: "no list" first, then the built-in
// lists by their languages' names, then the file chosen last (shown by its name), then "a file...".
class StopListChoice {
  public:
    // Fills `box`, which must outlive this, and selects "no list".
    explicit StopListChoice(QComboBox& box);

    // The user chose the box's current item. "a file..." asks for a file and reads it: when the
    // dialog is cancelled or the file cannot be read (FileError, thrown on), the box goes back to
    // the choice before; a file read shows as its name.
    void Chosen(UserDialogs& dialogs);

    // The list the box names now, or null for "no list". A file is read again at each call, so a
    // run leaves out the words the file holds then. Throws FileError as ReadStopListFile.
    std::shared_ptr<const StopList> Load() const;

  private:
    void AddFileItem(const QString& chosen);
    int FileItemIndex() const;  // -1 when no file was chosen
    int BrowseItemIndex() const;

    QComboBox& box_;
    int current_ = 0;  // the item chosen last that stands for a list (or "no list")
};

}  // namespace quorvane
