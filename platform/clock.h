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
    explicit LocalClockFake(DateTime start) : base_(start) {}
    DateTime Now() const override { return base_.AddSeconds(elapsed_); }
    void Set(DateTime t) {
        base_ = t;
        elapsed_ = 0;
    }
    // Frame times are summed exactly and rounded to the tick only when read, so that 60
    // frames of 1/60 s make exactly one second.
    void Advance(double seconds) { elapsed_ += seconds; }

  private:
    DateTime base_;
    double elapsed_ = 0;
};

}  // namespace plat
