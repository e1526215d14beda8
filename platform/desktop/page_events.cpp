#include "platform/page_events.h"

namespace plat {

void OnPageHidden(std::function<void(bool hidden)>) {}
void OnPageBack(std::function<void()>) {}

void ServePageRequests(std::function<std::string(const std::string&)>) {}

}  // namespace plat
