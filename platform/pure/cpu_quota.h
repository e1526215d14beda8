#pragma once
// A container may hold a process to fewer CPUs by quota than its affinity mask shows: the
// parallel runs are sized by the smaller of the two.
#include <filesystem>
#include <string_view>

namespace plat {

// The CPUs the cgroup quotas leave this process, rounded up: cgroup v2's cpu.max, or v1's
// cpu.cfs_quota_us over cpu.cfs_period_us, the tightest of its group and the groups above it.
// 0 when no quota is set or none can be read. `procSelfCgroup` is /proc/self/cgroup's text and
// `root` the folder the cgroup file systems are mounted under (/sys/fs/cgroup).
int CgroupCpuLimit(std::string_view procSelfCgroup, const std::filesystem::path& root);

}  // namespace plat
