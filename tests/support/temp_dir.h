#pragma once
// A fresh folder per test, removed afterwards.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>

namespace testsupport {

class TempDir {
  public:
    TempDir() {
        static std::atomic<int> counter{0};
        // getpid() alone is not unique where every process gets the same one (wasm under node).
        static const std::string run =
            std::to_string(getpid()) + "_" + std::to_string(std::random_device{}());
        path_ = std::filesystem::temp_directory_path() /
                ("pawnroll_test_" + run + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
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
