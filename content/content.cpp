#include "content/content.h"

#include <cstdlib>
#include <filesystem>

#include "content/art_resources.h"
#include "content/core_resources.h"
#include "content/panel_templates.h"

namespace content {

std::string ResourceDir() {
    if (const char* env = std::getenv("PAWNROLL_RES"); env && *env) return env;
    // Installed next to the binary (share/pawnroll), else the build tree's res/. Looked up
    // once: autoplay starts a game a session.
    static const std::string found = [] {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            auto installed = exe.parent_path().parent_path() / "share" / "pawnroll";
            if (std::filesystem::is_directory(installed, ec)) return installed.string();
        }
        return std::string(PAWNROLL_RES_DIR);
    }();
    return found;
}

void RegisterAll(const std::string& resDir) {
    RegisterArt(resDir);
    RegisterCore();
    RegisterPanels();
}

}  // namespace content
