#pragma once
// The device's local clock, and a fake one for tests and the automation driver.
#include "platform/date_time.h"

namespace plat {

class LocalClock {
  public:
    virtual ~LocalClock() = default;
    virtual DateTime Now() const = 0;
};

// Reads the system's local wall-clock time.
class LocalClockReal final : public LocalClock {
  public:
    DateTime Now() const override;
};

// Set and moved by hand; the headless game also moves it with the frames' real time.
class LocalClockFake final : public LocalClock {
  public:
    explicit LocalClockFake(DateTime start) : now_(start) {}
    DateTime Now() const override { return now_; }
    void Set(DateTime t) { now_ = t; }
    void Advance(double seconds) { now_ = now_.AddSeconds(seconds); }

  private:
    DateTime now_;
};

}  // namespace plat
