// quorvane-render: pictures of the program's windows, drawn offscreen, as PNG files; and the
// pictures the program stores (BitBtn1's picture and the Help window's pictures), drawn anew.
//
//   quorvane-render OUTDIR                  the main window's pages (empty, and in use), About,
//                                           Help, and the Word chart's two tabs and the
//                                           Concordance of the work in use
//   quorvane-render --icons DIR             spreadsheet-16.png (BitBtn1's picture)
//   quorvane-render --help-pictures DIR     step1.png ... step4.png, cut from the main window
//
// The stored pictures are regenerated with
//   quorvane-render --icons src/gui/common/resources/icons
//   quorvane-render --help-pictures src/gui/common/resources/help
// and then built into the program with the next build (src/gui/common/resources.qrc lists them).
#include <cstdio>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QTabWidget>

#include "core/table/collation.h"
#include "gui/common/app_icons.h"
#include "gui/forms.h"
#include "render_pictures.h"

namespace {

bool SaveImage(const QImage& image, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "quorvane-render: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool Save(QWidget& window, const QDir& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    return SaveImage(window.grab().toImage(), folder, name);
}

// Saves each picture under its file name without the folder that the resource file gives it.
bool SavePictures(const std::vector<quorvane::NamedPicture>& pictures, const QDir& folder) {
    bool saved = true;
    for (const quorvane::NamedPicture& picture : pictures) {
        const QString name = picture.file.section(QLatin1Char('/'), -1);
        saved = SaveImage(picture.image, folder, name) && saved;
    }
    return saved;
}

bool RenderWindows(const QDir& folder) {
    const quorvane::Collation root("");  // the same pictures in every locale
    quorvane::Forms forms(root);
    auto* pages = forms.form1.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    const char* const page_files[] = {"main-preferences.png", "main-seek-list.png",
                                      "main-action-results.png"};
    bool saved = true;
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        saved = Save(forms.form1, folder, QString::fromLatin1(page_files[page])) && saved;
    }
    saved = Save(forms.form2, folder, QStringLiteral("about.png")) && saved;
    saved = Save(forms.form4, folder, QStringLiteral("help.png")) && saved;

    quorvane::FillWithSampleWork(forms);
    pages->setCurrentIndex(pages->count() - 1);
    saved = Save(forms.form1, folder, QStringLiteral("main-in-use.png")) && saved;

    // The Word chart of the same work, one picture per tab.
    auto* chart_pages = forms.form_chart.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    const char* const chart_files[] = {"word-chart.png", "word-chart-zipf.png"};
    for (int page = 0; page < chart_pages->count(); ++page) {
        chart_pages->setCurrentIndex(page);
        saved = Save(forms.form_chart, folder, QString::fromLatin1(chart_files[page])) && saved;
    }

    // The Concordance of "the" in the same text, sorted by the word on its right.
    quorvane::TFormConcordance& concordance = forms.form_concordance;
    auto* order = concordance.findChild<QComboBox*>(QStringLiteral("ComboBoxConcordanceSort"));
    order->setCurrentIndex(static_cast<int>(quorvane::ConcordanceOrder::kRight1));
    concordance.SearchFor(QStringLiteral("the"));
    while (concordance.Busy())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    saved = Save(concordance, folder, QStringLiteral("concordance.png")) && saved;
    return saved;
}

bool RenderHelpPictures(const QDir& folder) {
    const quorvane::Collation root("");  // the same pictures in every locale
    quorvane::Forms forms(root);
    forms.form1.show();
    QApplication::processEvents();
    quorvane::FillWithSampleWork(forms);
    return SavePictures(quorvane::CutHelpPictures(forms), folder);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: quorvane-render OUTDIR\n"
                 "       quorvane-render --icons DIR\n"
                 "       quorvane-render --help-pictures DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3)
        return Usage();
    const char* mode = argc == 3 ? argv[1] : "";
    if (argc == 3 && std::strcmp(mode, "--icons") != 0 && std::strcmp(mode, "--help-pictures") != 0)
        return Usage();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setWindowIcon(quorvane::ApplicationIcon());
    const QDir folder(QString::fromLocal8Bit(argv[argc - 1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "quorvane-render: cannot create %s\n", argv[argc - 1]);
        return 1;
    }

    bool saved = false;
    if (std::strcmp(mode, "--icons") == 0)
        saved = SavePictures(quorvane::PaintIcons(), folder);
    else if (std::strcmp(mode, "--help-pictures") == 0)
        saved = RenderHelpPictures(folder);
    else
        saved = RenderWindows(folder);
    return saved ? 0 : 1;
}
