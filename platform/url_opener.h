#pragma once
// Opens an address in the user's browser or store app. Only http and https addresses are
// opened; anything else is refused.
#include <string>

namespace plat {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // False with `error` when the address is refused or could not be handed over.
    virtual bool Open(const std::string& url, std::string* error = nullptr) = 0;
};

// http:// or https:// with a host, and no spaces or control characters.
bool IsOpenableUrl(const std::string& url);

}  // namespace plat
