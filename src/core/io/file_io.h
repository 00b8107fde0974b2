// Whole-file reads and all-or-nothing writes.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The whole content of the file at `path`. Throws UnableToOpenFile(path) when the file cannot be
// opened or read to its end (missing, a folder, an I/O error).
std::string ReadWholeFile(const std::string& path);

// Replaces the file at `path` by `bytes`, all or nothing: the bytes go to a new file beside it,
// which takes the name only once it is complete on disk. A file that cannot be created throws
// UnableToCreateFile(path); a failed write throws an Error naming the path and the system's
// reason. On any failure an earlier file of that name is left as it was and nothing else remains.
// A replaced file keeps its permission bits; a new one gets the usual ones (umask applied).
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace quorvane
