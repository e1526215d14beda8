#pragma once
// Reading and writing the files of the data folder so that no file there can wedge or bloat
// the game: a named pipe, a device or a link to /dev/zero is refused instead of blocking or
// being read for ever, and what the game writes is private to the user and never half-written.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The whole of `path` when it is a regular file of at most `max_bytes` bytes. The file is
// opened with O_NONBLOCK and checked with fstat before anything is read, so a FIFO, device or
// folder never blocks. Nothing with *error empty when there is no file; nothing with *error
// set ("not a regular file", "larger than N bytes", or the system's reason) otherwise.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t max_bytes,
                                           std::string* error);

// Writes `bytes` to a temporary file beside `path` (mode 0600, named `path` + ".tmp-XXXXXX"),
// flushes it and renames it over `path`, then flushes the folder. On failure `path` is as it
// was, the temporary is gone and the reason is returned.
std::optional<std::string> WritePrivateFileAtomic(const std::filesystem::path& path,
                                                  std::string_view bytes);

// Whether WritePrivateFileAtomic flushes the file and its folder to the disk (the default). A
// process that plays in a throw-away scratch folder (autoplay) turns it off: the temporary and
// the rename still keep every file whole for its readers.
void SetDurableWrites(bool durable);

// Files directly in `folder` (a throw-away folder that no other process knows, such as
// autoplay's own scratch folder) are written in place by WritePrivateFileAtomic: no
// temporary, rename or flush, so RemoveLeftoverTemporaries finds none there either. A write
// cut short may leave a broken file there, which goes with the folder. Empty (the default):
// none.
void SetThrowAwayFolder(const std::filesystem::path& folder);

// Removes the temporaries an interrupted WritePrivateFileAtomic of `path` left behind: regular
// files named `path` + ".tmp-" + six letters or digits, nothing else. Returns how many.
int RemoveLeftoverTemporaries(const std::filesystem::path& path);

}  // namespace plat
