// The main of the window tests: GoogleTest under a QApplication on the offscreen platform.
#include <malloc.h>

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    // As the program does: large texts in the text box grow without being copied.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    // Death tests run in a fresh copy of this program: forking a process that holds a
    // QApplication is not safe.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
