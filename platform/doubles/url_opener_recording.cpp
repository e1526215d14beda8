/*
 * Sorts each requested address into the opened or the refused list by IsOpenableUrl, and launches
 * nothing either way.
 */
#include "platform/doubles/url_opener_recording.h"

namespace plat {

bool UrlOpenerRecording::Open(const std::string& url, std::string* error) {
    if (!IsOpenableUrl(url)) {
        refused_.push_back(url);
        if (error) *error = "only http and https addresses are opened";
        return false;
    }
    opened_.push_back(url);
    return true;
}

}  // namespace plat
