#include "platform/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace plat {

std::optional<DataFolder> DataFolder::Open(const std::string& override_dir, std::string* error) {
    std::filesystem::path dir;
    if (!override_dir.empty()) {
        dir = override_dir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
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
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        ec = std::error_code(errno, std::generic_category());
    struct stat st {};
    if (ec || ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        if (error) *error = "cannot create the data folder " + dir.string() + ": " + ec.message();
        return std::nullopt;
    }
    // A folder made by an older version is 0755: close it.
    if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) ::chmod(dir.c_str(), 0700);
    return DataFolder(dir);
}

}  // namespace plat
