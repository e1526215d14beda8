#include "platform/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace plat {

std::optional<DataFolder> DataFolder::Open(const std::string& override_dir, std::string* error) {
    std::filesystem::path dir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules: a relative path in the variable is invalid and is ignored.
    if (xdg && *xdg != '/') xdg = nullptr;
    if (!override_dir.empty()) {
        dir = override_dir;
    } else if (xdg) {
        dir = std::filesystem::path(xdg) / "pawnroll";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = std::filesystem::path(home) / ".local" / "share" / "pawnroll";
    } else {
        if (error) *error = "no data folder: set --data-dir, XDG_DATA_HOME or HOME";
        return std::nullopt;
    }
    std::error_code ec;
    // Parents get the usual mode; the folder itself holds the advertising identifier and the
    // event log, so only its owner may look inside.
    if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ec);
    bool created = ::mkdir(dir.c_str(), 0700) == 0;
    if (!created && errno != EEXIST) ec = std::error_code(errno, std::generic_category());
    struct stat st {};
    if (ec || ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        if (error) *error = "cannot create the data folder " + dir.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Our default folder, made 0755 by an older version, is closed; a folder someone else
    // made and named with --data-dir keeps its mode (a shared folder, its sticky bit).
    const bool ours = created || override_dir.empty();
    if (ours && (st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) ::chmod(dir.c_str(), 0700);
    return DataFolder(dir);
}

}  // namespace plat
