#pragma once
// A fresh folder per test, removed afterwards: the one temporary folder every test uses.
#include <unistd.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace testsupport {

class TempDir {
  public:
    TempDir() {
        // A random name made here and nowhere else, as mkdtemp does: the pid alone repeats where
        // every process gets the same one (wasm under node), and a folder that is already there
        // is someone else's, so it is never reused or removed.
        static std::random_device entropy;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = "pawnroll_test_" + std::to_string(getpid()) + "_" +
                                     std::to_string(entropy()) + std::to_string(entropy());
            if (std::filesystem::create_directory(base / name)) {
                path_ = base / name;
                return;
            }
        }
        throw std::runtime_error("no fresh temporary folder under " + base.string());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace testsupport
