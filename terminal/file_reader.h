// The terminal program's text files: the folders it looks in, and a file's bytes read
// from the system a block at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"

namespace pickadoro {

// The most of a file the program reads: far beyond any real chart, so that
// reading stops in a fraction of a second. A file that goes on past it (a
// growing file, a huge sparse one) ends there as too large.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{16} << 20;

// The current folder, then the program's own folder, then the installed data
// folder (../share/pickadoro from the program's).
std::vector<std::string> ProgramFolders();

// A folder as the user knows it: absolute and normal, "." as the folder it
// stands for; as given when the current folder cannot be named.
std::string FolderName(const std::string& folder);

// Opens the file of that name in the first folder, in order, that holds a
// regular file of that name (or a link to one). A directory, pipe, device or
// socket of that name is passed over: a pipe or a device may never end, or
// block the program in its first read. A link loop is passed over too, but
// when no folder holds the file it is the loop that is reported (kTooManyLinks),
// not a missing file. A folder given twice (the current folder is the
// program's) is looked in, and named, once.
//
// between_blocks runs before the file is opened and before every read from it,
// so that a caller can end the program in the middle of a long read (by
// throwing); a read that a signal interrupts is tried again after it.
OpenedFile OpenInFolders(const std::vector<std::string>& folders, std::string_view name,
                         std::function<void()> between_blocks = {});

}  // namespace pickadoro
