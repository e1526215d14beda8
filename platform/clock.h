#pragma once
// The device's local clock: the real one is platform/desktop/local_clock_real.h, the one tests
// and the automation driver set by hand platform/doubles/local_clock_fake.h.
#include "platform/pure/date_time.h"

namespace plat {

class LocalClock {
  public:
    virtual ~LocalClock() = default;
    virtual DateTime Now() const = 0;
};

}  // namespace plat
