#pragma once
// A local clock set and moved by hand; the headless game also moves it with the frames' real
// time.
#include "platform/clock.h"

namespace plat {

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
