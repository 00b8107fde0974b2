// Writes an English-like text of the size asked for, for timing the command-line tool.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/text_generator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorvane-make-text MEGABYTES FILE\n");
        return 2;
    }
    const std::string text =
        quorvane::bench::MakeEnglishLikeText(std::strtoull(argv[1], nullptr, 10) << 20);
    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fclose(file) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
