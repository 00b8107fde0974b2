// quorvane-render OUTDIR: pictures of the program's windows, drawn offscreen, as PNG files.
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include "app/forms.h"

namespace {

// Events are processed between show and grab so that pending layout and paint work is done before
// the picture is taken. The path goes to standard output only after a successful save.
bool Save(QWidget& window, const QDir& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    const QString path = folder.filePath(name);
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "quorvane-render: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvane-render OUTDIR\n");
        return 2;
    }
    // Set before QApplication is constructed, since that is when Qt picks its platform plugin; a
    // non-empty value from the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "quorvane-render: cannot create %s\n", argv[1]);
        return 1;
    }

    // Widgets need a living QApplication, so the forms come after it and are destroyed before it.
    quorvane::Forms forms;
    auto* pages = forms.form1.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // Indexed by tab position: a tab added or moved needs the same change here.
    const char* const page_files[] = {"main-preferences.png", "main-seek-list.png",
                                      "main-action-results.png"};
    bool saved = true;
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        // Save stands left of && so that it runs even after a failure: if page 0 fails, the
        // remaining pictures are still written and the exit status is 1.
        saved = Save(forms.form1, folder, QString::fromLatin1(page_files[page])) && saved;
    }
    saved = Save(forms.form2, folder, QStringLiteral("about.png")) && saved;
    saved = Save(forms.form4, folder, QStringLiteral("help.png")) && saved;
    return saved ? 0 : 1;
}
