/*
 * Builds a free name beside an unusable file from its path and the given time, adding a counter
 * while the name is taken.
 */
#include "platform/pure/aside_name.h"

#include <cstdio>
#include <string>
#include <system_error>

namespace plat {

std::filesystem::path AsideName(const std::filesystem::path& path, DateTime now) {
    namespace fs = std::filesystem;
    CivilTime c = now.ToCivil();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    const std::string base = path.string() + ".unreadable-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as taken.
    for (int n = 2;
         n < 10000 && fs::symlink_status(candidate, ec).type() != fs::file_type::not_found; ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

}  // namespace plat
