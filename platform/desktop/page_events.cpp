/*
 * Ignores every page callback it is given: none is stored, and none is ever called.
 */
#include "platform/page_events.h"

namespace plat {

void OnPageHidden(std::function<void(bool hidden)>) {}
void OnPageBack(std::function<void()>) {}
void OnPageRecord(std::function<void()>) {}
void RecordingChanged(bool, const std::string&) {}

void ServePageRequests(std::function<std::string(const std::string&)>) {}

}  // namespace plat
