// Completing a typed file name with the dialog's default extension.
#include "core/io/file_names.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(WithDefaultExtension, AddsTheExtensionOnlyToANameWithoutOne) {
    struct Row {
        const char* name;
        const char* path;
        const char* extension;
        const char* expected;
    };
    const Row rows[] = {
        {"bare name", "/home/ann/results", "csv", "/home/ann/results.csv"},
        {"relative bare name", "results", "txt", "results.txt"},
        {"name with extension", "/home/ann/results.txt", "csv", "/home/ann/results.txt"},
        {"dot in a folder only", "/home/ann.b/results", "seek", "/home/ann.b/results.seek"},
        {"hidden file", "/home/ann/.words", "seek", "/home/ann/.words"},
        {"no extension asked", "/home/ann/results", "", "/home/ann/results"},
        {"a folder, not a name", "/home/ann/", "txt", "/home/ann/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WithDefaultExtension(row.path, row.extension), row.expected);
    }
}

}  // namespace
}  // namespace quorvane
