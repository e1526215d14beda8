/*
 * Serves the tuning table to the command line and to the runs that play with it. The check command
 * and the demo both go through LoadTable, so a table gets the same verdict and the same messages
 * from either. Faults and warnings go to `err`, results to `out`. An empty path stands for the
 * built-in table in the three helpers, but the check command refuses it.
 */
#include "app/config_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>

#include "content/config_file.h"
#include "content/config_table.h"
#include "core/config.h"
#include "platform/pure/bounded_file.h"

namespace app {
namespace {

constexpr const char* kUsage =
    "usage: pawnroll config show          print the built-in tuning table as JSON\n"
    "       pawnroll config check FILE    check a tuning table: exit 0 accepted, 2 refused\n";

}  // namespace

std::shared_ptr<Config> LoadTable(const std::string& path, std::ostream& err) {
    std::string error;
    auto config = path.empty() ? content::BuiltInConfig() : content::LoadConfigFile(path, &error);
    if (!config) {
        // Every fault found, a line each.
        for (size_t at = 0; at <= error.size();) {
            // With no newline left, find gives npos and min turns it into the text's length, so
            // the last line is printed and the loop ends. For an error of "a", newline, "b", the
            // passes start at 0 and 2, and 4 is past the size of 3. An empty error still prints
            // one bare prefix.
            size_t end = std::min(error.find('\n', at), error.size());
            err << "pawnroll: " << std::string_view(error).substr(at, end - at) << "\n";
            at = end + 1;
        }
        return nullptr;
    }
    for (const std::string& w : content::ConfigWarnings(*config))
        err << "pawnroll: warning: " << w << "\n";
    return config;
}

std::string TableName(const std::string& path) {
    return path.empty() ? "built-in" : std::filesystem::path(path).filename().string();
}

std::string TableHash(const std::string& path) {
    constexpr size_t kMaxTableBytes = 64 << 20;
    std::string why;
    std::optional<std::string> text = path.empty()
                                          ? std::optional<std::string>(content::ConfigTableJson())
                                          : plat::ReadRegularFile(path, kMaxTableBytes, &why);
    if (!text) return {};
    // Sorted keys and no spacing: the same table gives the same hash however it is written.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    // Text that is not JSON is hashed as it stands, so a readable file gives a hash even when the
    // loader would refuse it.
    const std::string canonical = j.is_discarded() ? *text : j.dump();
    uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : canonical)
        h = (h ^ c) * 1099511628211ULL;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

int RunConfigCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    if (args.size() == 1 && args[0] == "show") {
        // The text as written, so that floats read 0.6 and not their binary neighbour.
        out << content::ConfigTableJson() << "\n";
        return 0;
    }
    if (args.size() == 2 && args[0] == "check") {
        // LoadTable would take an empty path for the built-in table and accept it, so a quoted but
        // unset shell variable is stopped here.
        if (args[1].empty()) {
            err << kUsage;
            return 2;
        }
        auto config = LoadTable(args[1], err);
        if (!config) return 2;
        const size_t warnings = content::ConfigWarnings(*config).size();
        out << args[1] << ": accepted";
        if (warnings) out << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
        out << "\n";
        return 0;
    }
    err << kUsage;
    return 2;
}

}  // namespace app
