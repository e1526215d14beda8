/*
 * Parses the cgroup list line by line and turns each line that concerns the CPU into a folder
 * under the mount. From that folder it climbs to the mount, reading the quota at each level
 * through the reader for v2 or v1, and keeps the smallest. Throughout, 0 means "no limit" rather
 * than "no CPUs", so a missing or malformed file simply drops out of the comparison.
 */
#include "platform/pure/cpu_quota.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace plat {
namespace {

// ceil(quota / period), or 0 when either is not a positive count.
int CpusOf(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return 0;
    // Rounds up, so 150000 over 100000 gives 2; the cap keeps the result within an int.
    return static_cast<int>(std::min<long long>((quota + period - 1) / period, 1 << 20));
}

bool ReadWords(const std::filesystem::path& file, std::vector<std::string>& words) {
    std::ifstream in(file);
    if (!in) return false;
    words.clear();
    for (std::string w; in >> w && words.size() < 4;)
        words.push_back(w);
    // An empty file counts as unreadable, so after a true result words[0] exists.
    return !words.empty();
}

bool ToCount(const std::string& text, long long& out) {
    // At most 18 characters, so v cannot overflow a long long.
    if (text.empty() || text.size() > 18) return false;
    size_t k = text[0] == '-' ? 1 : 0;
    if (k == text.size()) return false;
    long long v = 0;
    for (; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
        v = v * 10 + (text[k] - '0');
    }
    out = text[0] == '-' ? -v : v;
    return true;
}

// v2: "max 100000" (none) or "200000 100000".
int V2Limit(const std::filesystem::path& dir) {
    std::vector<std::string> w;
    long long quota = 0, period = 0;
    if (!ReadWords(dir / "cpu.max", w) || w.size() < 2 || w[0] == "max") return 0;
    return ToCount(w[0], quota) && ToCount(w[1], period) ? CpusOf(quota, period) : 0;
}

// v1: a quota of -1 is none.
int V1Limit(const std::filesystem::path& dir) {
    std::vector<std::string> q, p;
    long long quota = 0, period = 0;
    if (!ReadWords(dir / "cpu.cfs_quota_us", q) || !ReadWords(dir / "cpu.cfs_period_us", p))
        return 0;
    return ToCount(q[0], quota) && ToCount(p[0], period) ? CpusOf(quota, period) : 0;
}

// The tightest limit of the group at `path` under `mount` and every group above it. A group
// path the mount does not show (a container seeing the host's names) leaves the mount's own.
int Tightest(const std::filesystem::path& mount, std::string_view path,
             int (*limit)(const std::filesystem::path&)) {
    std::error_code ec;
    // relative_path drops the leading "/"; joining an absolute path would replace the mount
    // instead of extending it.
    std::filesystem::path dir = mount / std::filesystem::path(path).relative_path();
    if (!std::filesystem::is_directory(dir, ec)) dir = mount;
    int best = 0;
    for (;;) {
        // A 0 must not reach std::min, or a group without a quota would wipe out a real limit.
        if (const int n = limit(dir); n > 0) best = best > 0 ? std::min(best, n) : n;
        // For "/a/b" this visits mount/a/b, mount/a and the mount itself, then stops; the other
        // two tests end the climb at a path with no parent.
        if (dir == mount || !dir.has_parent_path() || dir.parent_path() == dir) break;
        dir = dir.parent_path();
    }
    return best;
}

}  // namespace

int CgroupCpuLimit(std::string_view procSelfCgroup, const std::filesystem::path& root) {
    int best = 0;
    auto take = [&best](int n) {
        if (n > 0) best = best > 0 ? std::min(best, n) : n;
    };
    std::istringstream lines{std::string(procSelfCgroup)};
    for (std::string line; std::getline(lines, line);) {
        // hierarchy-id:controller-list:path
        const size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
        // Only the first two colons split the line, so a group path may hold colons of its own.
        if (b == std::string::npos) continue;
        const std::string controllers = line.substr(a + 1, b - a - 1);
        const std::string_view path = std::string_view(line).substr(b + 1);
        // The v2 line looks like "0::/a/b": hierarchy 0 and no controllers.
        if (line.compare(0, a, "0") == 0 && controllers.empty()) {
            take(Tightest(root, path, V2Limit));
            continue;
        }
        std::istringstream names(controllers);
        // Names are compared whole, so "cpuset" or "cpuacct" alone does not match.
        for (std::string name; std::getline(names, name, ',');)
            if (name == "cpu") {
                // Mounted under its own name or under the joined list ("cpu,cpuacct").
                std::error_code ec;
                const std::filesystem::path mount =
                    std::filesystem::is_directory(root / controllers, ec) ? root / controllers
                                                                          : root / "cpu";
                take(Tightest(mount, path, V1Limit));
            }
    }
    return best;
}

}  // namespace plat
