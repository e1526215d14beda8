#pragma once
// Reads the system's local wall-clock time.
#include "platform/clock.h"

namespace plat {

class LocalClockReal final : public LocalClock {
  public:
    DateTime Now() const override;
};

}  // namespace plat
