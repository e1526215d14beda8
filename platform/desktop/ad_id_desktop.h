#pragma once
// The desktop's advertising identifier: a random version-4 UUID made once per install and
// kept in the file "adid" of the data folder, unless a setting gives another (empty too).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ad_id.h"

namespace plat {

class AdIdProviderDesktop final : public AdIdProvider {
  public:
    AdIdProviderDesktop(std::filesystem::path data_dir, std::optional<std::string> override_id);

    void Request(AdIdCallback done) override { waiting_.push_back(std::move(done)); }
    void Poll() override;

    // Reads the stored identifier, or makes and stores a new one (a missing or damaged file).
    static AdIdAnswer LoadOrCreate(const std::filesystem::path& file);
    static std::string NewUuid4();
    static bool IsUuid(const std::string& text);

  private:
    std::filesystem::path dataDir_;
    std::optional<std::string> override_;
    std::vector<AdIdCallback> waiting_;
};

}  // namespace plat
