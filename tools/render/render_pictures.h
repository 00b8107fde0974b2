// The pictures that the render tool draws for the program to store: its icons and the Help
// window's pictures of the main window.
#pragma once

#include <vector>

#include <QImage>
#include <QString>

namespace quorvane {

class Forms;

struct NamedPicture {
    QString file;  // the file's name, as the resource file lists it
    QImage image;
};

// The 16 x 16 spreadsheet picture, painted. (The application icon is drawn from its SVG.)
std::vector<NamedPicture> PaintIcons();

// Fills the main window of `forms` with a sample piece of work: a text in the memo and the
// name of its file, a Seek List with its file's name and a word being typed, and the table of a
// List run over the text. Fills the controls directly, not through their commands.
void FillWithSampleWork(Forms& forms);

// The Help window's four pictures, cut from the main window of `forms` after FillWithSampleWork,
// each at its own pixel size.
std::vector<NamedPicture> CutHelpPictures(Forms& forms);

}  // namespace quorvane
