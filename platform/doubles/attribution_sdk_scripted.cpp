#include "platform/doubles/attribution_sdk_scripted.h"

namespace plat {

void AttributionSdkScripted::Start(const AttributionConfig& config) {
    ++startCount_;
    if (!config_) config_ = config;
}

void AttributionSdkScripted::DeliverAttribution(std::optional<std::string> network) {
    answers_.push_back(Attribution{std::move(network)});
}

void AttributionSdkScripted::Poll() {
    // Answers given before Start wait for it, as a real service only calls back once started.
    if (!config_ || answers_.empty()) return;
    std::deque<Attribution> batch;
    batch.swap(answers_);
    for (const Attribution& a : batch)
        if (config_->attributionChanged) config_->attributionChanged(a);
}

}  // namespace plat
