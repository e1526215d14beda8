#pragma once
// Runs xdg-open with the address as its single argument (no shell), detached.
#include "platform/url_opener.h"

namespace plat {

class UrlOpenerDesktop final : public UrlOpener {
  public:
    explicit UrlOpenerDesktop(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool Open(const std::string& url, std::string* error = nullptr) override;

  private:
    std::string program_;
};

}  // namespace plat
