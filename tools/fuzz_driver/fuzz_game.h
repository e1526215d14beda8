#pragma once
// The headless game a fuzz target feeds: started once per process in a scratch folder, with
// a fixed seed and clock, and its log kept off stderr.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/backend_headless.h"
#include "app/game_runner.h"
#include "engine/log.h"

namespace fuzz {

inline app::GameRunner& Game() {
    static std::unique_ptr<app::GameRunner> runner = [] {
        eng::Log::SetEcho(false);
        std::string dir =
            (std::filesystem::temp_directory_path() / "pawnroll-fuzz-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        app::AppOptions o;
        o.backend = "headless";
        o.dataDir = dir;
        o.clock = "2026-12-22T10:00:00";
        o.seed = 1;
        o.seedGiven = true;
        auto r = std::make_unique<app::GameRunner>(o);
        std::string error;
        if (!r->Init(std::make_unique<app::BackendHeadless>(), &error)) {
            std::fprintf(stderr, "fuzz: the game does not start: %s\n", error.c_str());
            std::abort();
        }
        // Past the loading screen, so that requests meet the board and its panels.
        for (int i = 0; i < 600; ++i)
            r->Frame();
        return r;
    }();
    return *runner;
}

// Valid UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
inline bool IsUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80                 ? 1
                   : c >= 0xc2 && c <= 0xdf ? 2
                   : c >= 0xe0 && c <= 0xef ? 3
                   : c >= 0xf0 && c <= 0xf4 ? 4
                                            : 0;
        if (n == 0 || i + n > s.size()) return false;
        char32_t cp = n == 1 ? c : c & (0x7f >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3f);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += n;
    }
    return true;
}

}  // namespace fuzz
