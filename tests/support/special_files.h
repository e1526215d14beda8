#pragma once
// What may stand where a data file should be, for the tests of every reader of the data folder.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

namespace fs = std::filesystem;

inline void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline unsigned Mode(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// What may stand where a data file should be, other than a file of ours.
struct Special {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

inline std::vector<Special> SpecialFiles() {
    return {
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
        {"a file over the cap", [](const fs::path& p) { WriteText(p, std::string(300000, ' ')); },
         "larger than"},
    };
}

}  // namespace testsupport
