#pragma once
// Where per-install data lives: the save file, the advertising identifier, the event log.
#include <filesystem>
#include <optional>
#include <string>

namespace plat {

class DataFolder {
  public:
    // `override_dir` (from --data-dir) wins; otherwise $XDG_DATA_HOME/pawnroll, or
    // ~/.local/share/pawnroll (a relative XDG_DATA_HOME is ignored). The folder is created
    // when missing, owner-only; an existing --data-dir folder keeps its mode.
    static std::optional<DataFolder> Open(const std::string& override_dir, std::string* error);
    explicit DataFolder(std::filesystem::path dir) : dir_(std::move(dir)) {}

    const std::filesystem::path& Path() const { return dir_; }
    std::filesystem::path File(const std::string& name) const { return dir_ / name; }

  private:
    std::filesystem::path dir_;
};

}  // namespace plat
