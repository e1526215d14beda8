#include "platform/cpus.h"

namespace plat {

// The page has one thread (docs/web.md).
int UsableCpus() {
    return 1;
}

}  // namespace plat
