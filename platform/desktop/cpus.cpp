/*
 * Counts the CPUs this process may use: its affinity mask, or the hardware count (at least 1) when
 * the mask cannot be read, capped by the cgroup quota.
 */
#include "platform/cpus.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/pure/cpu_quota.h"

namespace plat {

int UsableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cpus = sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0
                   ? CPU_COUNT(&set)
                   : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::ifstream in("/proc/self/cgroup");
    const std::string groups((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    // With 8 CPUs a quota of 2 gives 2.
    if (const int quota = CgroupCpuLimit(groups, "/sys/fs/cgroup"); quota > 0)
        cpus = std::min(cpus, quota);
    return cpus;
}

}  // namespace plat
