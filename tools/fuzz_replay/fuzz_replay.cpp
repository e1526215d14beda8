// Fuzz target: bytes as a recording, replayed headless for at most a few hundred frames.
// Anything may happen to the replay (a refusal, a divergence, a cut tape); nothing may crash,
// hang or leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app_options.h"
#include "app/replay.h"
#include "engine/log.h"
#include "engine/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string tape = [] {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("pawnroll-fuzz-replay-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return (dir / "tape.pawnrec").string();
    }();
    eng::Log::SetEcho(false);
    {
        std::ofstream out(tape, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    app::AppOptions o;
    o.backend = "headless";
    o.replay = tape;
    o.frames = 400;
    std::istringstream in;
    std::ostringstream out, err;
    eng::Resources::Clear();
    app::RunReplay(o, in, out, err);
    eng::Resources::Clear();
    return 0;
}
