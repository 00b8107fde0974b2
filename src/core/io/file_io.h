// Whole-file reads, and saves that replace a file all or nothing.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The whole content of the file at `path`. Throws UnableToOpenFile(path, reason) when the file
// cannot be opened or read to its end (missing, a folder, an I/O error).
std::string ReadWholeFile(const std::string& path);

// Saves `bytes` as the file at `path`; the window and the command-line tool both save this way.
// - A regular file, or a name that is still free, is replaced all or nothing: the bytes go to a
//   new file in the same folder, which takes the name only once it is complete on disk, and the
//   folder is synced after that. A replaced file keeps its mode and, where the process may, its
//   owner and group; a new file gets mode 0666 less the umask.
// - A symbolic link is followed, through a chain of links too: the file it leads to is replaced
//   (or created) beside itself, and the link stays as it was.
// - /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N, also at the end of a link, are open
//   descriptors of this process: the bytes are written to the descriptor as it stands (at its
//   position; appending if it appends), as any output to standard output is.
// - Any other existing file that is not a regular file (a device, a FIFO) is written in place,
//   without a temporary file; such a write cannot be all or nothing.
// An existing file that the process may not write, by its effective ids as access(W_OK) and the
// shell judge it (root may replace a read-only file), is refused before anything is written.
// Throws UnableToCreateFile(path, reason) when the file cannot be created, opened or take its
// name (no such folder, a folder of that name, no permission) and UnableToWriteFile(path, reason)
// when writing fails part way (a full disk). After a failure an earlier regular file is as it
// was, and no temporary file remains.
void SaveFile(const std::string& path, std::string_view bytes);

}  // namespace quorvane
