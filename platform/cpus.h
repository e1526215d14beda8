#pragma once
// How many CPUs this process may run on (its affinity mask where the system has one), at
// least 1.
namespace plat {

int UsableCpus();

}  // namespace plat
