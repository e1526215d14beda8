#include "core/save_manager.h"

#include "core/game_manager.h"
#include "core/player_info_ranges.h"
#include "core/save_file.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/clock.h"
#include "platform/data_folder.h"
#include "platform/pure/bounded_file.h"

void SaveManager::Init() {
    const plat::Services& services = scene().services();
    if (!services.dataFolder) {
        eng::Log::Error("SaveManager: no data folder; the record will not be saved");
        dataPath.clear();
    } else {
        dataPath = services.dataFolder->File("data").string();
    }
    Read();
}

void SaveManager::Read() {
    const plat::Services& services = scene().services();
    plat::DateTime now = services.clock ? services.clock->Now() : plat::DateTime();
    // The countdown comes from the tier of a cash of 0: `player` is still all zero here.
    int32_t countdown = GameManager::Instance ? GameManager::Instance->GetExtraBonusNeedStep() : 0;
    PlayerInfo fresh = PlayerInfo::NewRecord(now, countdown);
    if (dataPath.empty()) {
        player = fresh;
        return;
    }
    // A save killed between creating its temporary and the rename leaves the temporary behind.
    if (int stale = plat::RemoveLeftoverTemporaries(dataPath))
        eng::Log::Info("removed " + std::to_string(stale) +
                       " temporary file(s) of interrupted saves");
    SaveFile::Loaded loaded = SaveFile::Load(dataPath, fresh, now);
    // Only a usable record is kept; every other outcome starts afresh (an unreadable file has
    // been moved aside and logged by the loader).
    if (loaded.outcome != SaveFile::Outcome::Record) {
        player = fresh;
        return;
    }
    player = std::move(loaded.record);
    for (const PlayerInfoCorrection& c : CorrectPlayerInfo(player))
        eng::Log::Error("save file " + dataPath + ": " + c.Message());
}

void SaveManager::Save() {
    if (dataPath.empty()) return;
    // SaveAtomic logs its own failure; the record stays in memory for the next attempt.
    (void)SaveFile::SaveAtomic(dataPath, player);
}
