// Quorvane's desktop program: start-up, then the event loop until the user ends the program.
#include <cstdio>
#include <cstring>
#include <string>

#include <QApplication>

#include "core/base/version.h"
#include "core/table/collation.h"
#include "gui/app_icons.h"
#include "gui/forms.h"

namespace {

constexpr const char* kUsage =
    "Usage: quorvane [FILE]\n"
    "Lists the words of a text with how often each occurs, in a window.\n"
    "With FILE, the window opens with that text file loaded, as \"Open text\" loads it.\n"
    "\n"
    "  --help     Print this help and exit\n"
    "  --version  Print the program's name and version and exit\n";

// Answers --help and --version before the window system is needed, so that both work without a
// display. Returns the exit status, or -1 to go on.
int AnswerInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", std::string(quorvane::kProgramTitle).c_str());
            return 0;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerInformationOptions(argc, argv); status >= 0)
        return status;
    QApplication application(argc, argv);
    QApplication::setWindowIcon(quorvane::ApplicationIcon());
    // The user's locale is read here, once: it orders the words of equal frequency.
    const quorvane::Collation collation(quorvane::Collation::EnvironmentLocaleName());
    quorvane::Forms forms(collation);
    forms.form1.show();
    return QApplication::exec();
}
