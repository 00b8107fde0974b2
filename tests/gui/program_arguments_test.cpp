// The window program's command line, run as the desktop and the shell run it: what it answers
// without opening a window, and the usage errors it refuses before it opens one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace quorvane::test {
namespace {

struct Finished {
    int status;
    std::string out;
    std::string err;
};

Finished RunProgram(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVANE_PATH), arguments);
    if (!program.waitForFinished(30'000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the program did not end";
    }
    return {program.exitCode(), program.readAllStandardOutput().toStdString(),
            program.readAllStandardError().toStdString()};
}

TEST(ProgramArgumentsTest, HelpAndVersionAnswerWithoutAWindow) {
    const Finished help = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: quorvane [FILE]\n", 0), 0u) << help.out;
    const Finished version = RunProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("Quorvane ", 0), 0u) << version.out;
}

TEST(ProgramArgumentsTest, AnUnknownOptionOrASecondFileIsAUsageError) {
    const std::vector<std::pair<QStringList, std::string>> cases = {
        {{QStringLiteral("--bogus")}, "quorvane: unknown option --bogus\n"},
        {{QStringLiteral("a.txt"), QStringLiteral("b.txt")}, "quorvane: one FILE at most\n"},
        {{QStringLiteral("--"), QStringLiteral("-a.txt"), QStringLiteral("b.txt")},
         "quorvane: one FILE at most\n"},
    };
    for (const auto& [arguments, first_line] : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const Finished finished = RunProgram(arguments);
        EXPECT_EQ(finished.status, 2);
        // Qt may have written a warning of its own before (XDG_RUNTIME_DIR not set).
        EXPECT_TRUE(finished.err.ends_with(first_line + "Run with --help for more information.\n"))
            << finished.err;
    }
}

}  // namespace
}  // namespace quorvane::test
