#pragma once
// How many CPUs this process may run on: its affinity mask where the system has one, fewer
// where a cgroup quota allows fewer; at least 1.
namespace plat {

int UsableCpus();

}  // namespace plat
