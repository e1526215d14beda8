/*
 * Checks how a CPU limit is worked out from cgroup files, using a made-up cgroup tree for each
 * table row. A row gives the text of the process's group list and the files to write, and the
 * limit found under that temporary root is compared with the expected count. The last test asks
 * the real machine, where only a lower bound can be known.
 */
#include "platform/pure/cpu_quota.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/cpus.h"
#include "tests/support/temp_dir.h"

namespace {

// A want of 0 means no limit was found, whether the quota is unlimited, unreadable or malformed.
struct QuotaCase {
    const char* name;
    const char* procSelfCgroup;
    std::map<std::string, std::string> files;  // under the cgroup root
    int want;
};

TEST(CpuQuota, TheTightestQuotaOfTheGroupAndItsAncestorsRoundedUp) {
    // Quota divided by period is rounded up: 150000 / 100000 is 1.5 and gives 2, and 20000 /
    // 100000 gives 1, never 0. With nested groups the smallest result wins, so a parent at 1 beats
    // a child at 4. A group path absent under the root still picks up the root's own cpu.max.
    const QuotaCase cases[] = {
        {"v2 unlimited", "0::/job\n", {{"job/cpu.max", "max 100000\n"}}, 0},
        {"v2 two", "0::/job\n", {{"job/cpu.max", "200000 100000\n"}}, 2},
        {"v2 one and a half", "0::/job\n", {{"job/cpu.max", "150000 100000\n"}}, 2},
        {"v2 under one", "0::/job\n", {{"job/cpu.max", "20000 100000\n"}}, 1},
        {"v2 parent tighter",
         "0::/a/b\n",
         {{"a/cpu.max", "100000 100000"}, {"a/b/cpu.max", "400000 100000"}},
         1},
        {"v2 child tighter",
         "0::/a/b\n",
         {{"a/cpu.max", "800000 100000"}, {"a/b/cpu.max", "300000 100000"}},
         3},
        {"v2 namespace root", "0::/\n", {{"cpu.max", "300000 100000"}}, 3},
        {"v2 group not mounted", "0::/host/job\n", {{"cpu.max", "200000 100000"}}, 2},
        {"v2 garbage", "0::/job\n", {{"job/cpu.max", "lots 100000"}}, 0},
        {"v2 zero period", "0::/job\n", {{"job/cpu.max", "100000 0"}}, 0},
        {"v1 none",
         "4:cpu,cpuacct:/job\n",
         {{"cpu,cpuacct/job/cpu.cfs_quota_us", "-1"},
          {"cpu,cpuacct/job/cpu.cfs_period_us", "100000"}},
         0},
        {"v1 three",
         "4:cpu,cpuacct:/job\n",
         {{"cpu,cpuacct/job/cpu.cfs_quota_us", "300000"},
          {"cpu,cpuacct/job/cpu.cfs_period_us", "100000"}},
         3},
        {"v1 mounted as cpu",
         "1:cpu:/\n",
         {{"cpu/cpu.cfs_quota_us", "50000"}, {"cpu/cpu.cfs_period_us", "100000"}},
         1},
        {"v1 other controllers only",
         "2:cpuacct:/\n3:memory:/x\n",
         {{"cpuacct/cpu.cfs_quota_us", "100000"}, {"cpuacct/cpu.cfs_period_us", "100000"}},
         0},
        {"nothing readable", "0::/job\n1:cpu:/job\n", {}, 0},
        {"not cgroup text", "hello\n\n::\n", {}, 0},
    };
    for (const QuotaCase& c : cases) {
        // A new root for each row keeps one row's files from being found by the next.
        testsupport::TempDir root;
        for (const auto& [file, text] : c.files) {
            // An ofstream does not create missing directories, so the parents must exist first.
            std::filesystem::create_directories((root.Path() / file).parent_path());
            // The temporary stream closes at the end of this statement, so the text is on file
            // before the limit is read.
            std::ofstream(root.Path() / file) << text;
        }
        EXPECT_EQ(plat::CgroupCpuLimit(c.procSelfCgroup, root.Path()), c.want) << c.name;
    }
}

TEST(CpuQuota, UsableCpusIsAtLeastOne) {
    EXPECT_GE(plat::UsableCpus(), 1);
}

}  // namespace
