#pragma once
// Keeps the addresses it was asked to open, for tests and the automation driver.
#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace plat {

class UrlOpenerRecording final : public UrlOpener {
  public:
    bool Open(const std::string& url, std::string* error = nullptr) override;
    const std::vector<std::string>& Opened() const { return opened_; }
    const std::vector<std::string>& Refused() const { return refused_; }

  private:
    std::vector<std::string> opened_;
    std::vector<std::string> refused_;
};

}  // namespace plat
