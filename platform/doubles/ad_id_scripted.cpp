/*
 * Hands the stored answer to the waiting callbacks; requests made inside a callback wait for the
 * next Poll.
 */
#include "platform/doubles/ad_id_scripted.h"

namespace plat {

void AdIdProviderScripted::Poll() {
    if (!answer_ || waiting_.empty()) return;
    std::vector<AdIdCallback> batch;
    batch.swap(waiting_);
    requests_ += static_cast<int>(batch.size());
    AdIdAnswer answer = *answer_;
    for (auto& done : batch)
        if (done) done(answer);
}

}  // namespace plat
