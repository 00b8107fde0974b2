// File names as the file dialogs complete them.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// `path` with "." and `extension` appended when its file name (the part after the last '/') has
// no '.', as a name typed without an extension gets the dialog's default one. An empty extension
// or a name that has one leaves `path` unchanged.
std::string WithDefaultExtension(std::string_view path, std::string_view extension);

}  // namespace quorvane
