#pragma once
// An advertising identifier given by a test or the automation driver. Requests wait until
// Answer(); the answer then holds for later requests too.
#include <optional>
#include <vector>

#include "platform/ad_id.h"

namespace plat {

class AdIdProviderScripted final : public AdIdProvider {
  public:
    void Request(AdIdCallback done) override { waiting_.push_back(std::move(done)); }
    void Poll() override;

    void Answer(AdIdAnswer answer) { answer_ = std::move(answer); }
    size_t Waiting() const { return waiting_.size(); }
    int RequestCount() const { return requests_ + static_cast<int>(waiting_.size()); }

  private:
    std::optional<AdIdAnswer> answer_;
    std::vector<AdIdCallback> waiting_;
    int requests_ = 0;  // already answered
};

}  // namespace plat
