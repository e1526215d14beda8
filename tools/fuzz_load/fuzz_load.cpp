// libFuzzer target on the whole load path: the input is the save file `data`, and the headless
// game starts on it and plays its first frames. Besides not crashing or hanging: the live
// record holds only values the game can use, the pawn stands on the board, and what the quit
// saves reads back as that record.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/backend_headless.h"
#include "app/game_runner.h"
#include "core/game_manager.h"
#include "core/player_info_ranges.h"
#include "core/save_file.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
    static const fs::path dir = [] {
        std::string name = (fs::temp_directory_path() / "pawnroll-fuzz-load-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        return fs::path(name);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::Reset();
    eng::Log::SetEcho(false);
    const fs::path& dir = Folder();
    for (const auto& entry : fs::directory_iterator(dir))
        fs::remove_all(entry.path());
    {
        std::ofstream out(dir / "data", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    app::AppOptions options;
    options.backend = "headless";
    options.dataDir = dir.string();
    options.clock = "2026-03-10T12:00:00";
    options.seed = 7;
    options.seedGiven = true;
    eng::Resources::Clear();
    {
        app::GameRunner runner(options);
        std::string error;
        if (!runner.Init(std::make_unique<app::BackendHeadless>(), &error)) std::abort();
        for (int i = 0; i < 3; ++i)
            runner.Frame();
        GameManager* gm = GameManager::Instance;
        if (!gm) std::abort();
        PlayerInfo live = gm->Player();
        if (!CorrectPlayerInfo(live).empty()) std::abort();
        if (gm->currentStep < 0 || gm->currentStep >= PlayerInfo::kTileCount) std::abort();
        runner.Quit();
        live = gm->Player();
        SaveFile::Loaded saved = SaveFile::Load(dir / "data", PlayerInfo{}, {});
        if (saved.outcome != SaveFile::Outcome::Record || !(saved.record == live)) std::abort();
    }
    eng::Resources::Clear();
    return 0;
}
