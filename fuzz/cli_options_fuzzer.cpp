// Fuzzes the command-line tool's argument reading: any arguments give either options that keep
// the tool's rules or one answer (help, version, a usage error), never a crash or an exception.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

using namespace quorvane::cli;

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The arguments that the input's bytes stand for: NUL separates them, as in a process's argv.
std::vector<std::string> Arguments(std::string_view bytes) {
    std::vector<std::string> arguments;
    for (std::size_t begin = 0; begin <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', begin), bytes.size());
        arguments.emplace_back(bytes.substr(begin, end - begin));
        begin = end + 1;
    }
    return arguments;
}

void CheckOptions(const Options& options) {
    Check(!(options.exact_length && (options.min_length || options.max_length)));
    Check(
        !(options.seek_list && (options.min_length || options.max_length || options.exact_length ||
                                options.ignore_numbers || options.require_vowel)));
    Check(options.format == OutputFormat::kCsv || options.format == OutputFormat::kText ||
          options.format == OutputFormat::kTsv);
    // A part number belongs to one counted part; a table is never a Seek List's or a format's.
    Check(options.part <= (1u << 24) - 1);
    Check(options.part == 0 || (options.partial && !options.merge));
    Check(!(options.partial && (options.seek_list || options.format != OutputFormat::kCsv)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ParsedArguments parsed =
        ParseArguments(Arguments(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (parsed.options) {
        Check(parsed.status == kSuccess && parsed.out.empty() && parsed.err.empty());
        CheckOptions(*parsed.options);
    } else if (parsed.status == kSuccess) {
        // --help or --version.
        Check(!parsed.out.empty() && parsed.out.back() == '\n' && parsed.err.empty());
    } else {
        Check(parsed.status == kBadUsage && parsed.out.empty());
        Check(parsed.err.starts_with("quorvane-cli: ") && parsed.err.ends_with('\n'));
        Check(parsed.err.find("--help") != std::string::npos);
    }
    return 0;
}
