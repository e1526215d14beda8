#include "platform/data_folder.h"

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
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        if (error) *error = "cannot create the data folder " + dir.string() + ": " + ec.message();
        return std::nullopt;
    }
    return DataFolder(dir);
}

}  // namespace plat
