#pragma once
// What the game fixtures share: frames, waiting on a condition and the error log, over the one
// way each fixture steps its game (a bare scene, the runner, or the driver).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"

namespace testsupport {

class GameFixture : public ::testing::Test {
  protected:
    // One frame of the game under test.
    virtual void StepFrame() = 0;

    void Frames(long n) {
        for (long i = 0; i < n; ++i)
            StepFrame();
    }
    // Frames until `done` holds or `limit` frames have run; the frames it took, or -1.
    int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int n = 0; n <= limit; ++n) {
            if (done()) return n;
            StepFrame();
        }
        return -1;
    }
    // Every error-log line so far, oldest first (log_ also keeps what a fixture adds itself).
    std::vector<std::string> TakeLog() {
        for (auto& line : eng::Log::TakeLines())
            log_.push_back(line);
        return log_;
    }
    int CountLog(const std::string& line) {
        int n = 0;
        for (const auto& l : TakeLog())
            n += l == line;
        return n;
    }

    std::vector<std::string> log_;
};

}  // namespace testsupport
