#pragma once
// Owns the one player record and its file `data` in the app's data folder. GameManager calls
// Init while it is being created and Save when the app is paused and when it quits.
#include <cstdint>
#include <string>

#include "core/player_info.h"
#include "engine/component.h"

class SaveManager : public eng::Component {
  public:
    static constexpr int32_t PLAYER_MAXENERGY = PlayerInfo::kMaxEnergy;
    static constexpr int32_t PLAYER_SECOND = PlayerInfo::kEnergySeconds;

    std::string dataPath;
    // The live record; all zero until Init.
    PlayerInfo player;

    // Reads the save file, or makes a new record (which takes its extra-bonus countdown from
    // the tuning table through GameManager::Instance).
    void Init();
    // Writes the record atomically. A failed write is logged and leaves the old file whole;
    // the next pause or quit tries again.
    void Save();

  private:
    void Read();
};
