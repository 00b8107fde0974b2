// Completing typed file names.
#include "core/io/file_names.h"

namespace quorvane {

std::string WithDefaultExtension(std::string_view path, std::string_view extension) {
    std::string completed(path);
    std::string_view name = path.substr(path.rfind('/') + 1);
    if (extension.empty() || name.empty() || name.find('.') != std::string_view::npos) {
        return completed;
    }
    completed += '.';
    completed += extension;
    return completed;
}

}  // namespace quorvane
