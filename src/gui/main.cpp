// Quorvane's desktop program: start-up, then the event loop until the user ends the program.
#include <malloc.h>

#include <QApplication>

#include "core/table/collation.h"
#include "gui/app_icons.h"
#include "gui/forms.h"

int main(int argc, char** argv) {
    // Blocks of 1 MB and more come straight from the system. The text box's document grows its
    // text by realloc, which then moves pages instead of copying: without this, glibc raises the
    // threshold up to 32 MB as large blocks are freed, and opening a 100 MB text copies 16 MB in
    // one slice (a 130 ms wait of the window).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    QApplication application(argc, argv);
    QApplication::setWindowIcon(quorvane::ApplicationIcon());
    // The user's locale is read here, once: it orders the words of equal frequency.
    const quorvane::Collation collation(quorvane::Collation::EnvironmentLocaleName());
    quorvane::Forms forms(collation);
    forms.form1.show();
    return QApplication::exec();
}
