#pragma once
// The advertising identifier, asked for asynchronously: the answer comes from Poll() on a
// later frame, never inside Request().
#include <functional>
#include <string>

namespace plat {

struct AdIdAnswer {
    std::string id;  // may be empty
    bool trackingEnabled = false;
    std::string error;  // empty when all went well
};

using AdIdCallback = std::function<void(const AdIdAnswer&)>;

class AdIdProvider {
  public:
    virtual ~AdIdProvider() = default;
    virtual void Request(AdIdCallback done) = 0;
    virtual void Poll() = 0;
};

}  // namespace plat
