/*
 * Brings the game up, puts the pawn and the board back as the record has them, and saves on pause
 * or quit. OnCreate gathers the services and loads the record, and sets ready_ only when all it
 * requires is there; Start, OnAppPause and OnAppQuit do nothing without it. Start then places the
 * pawn and die, builds the hidden prop pools and either restores the saved layout or rolls a new
 * one. During play the pawn's tile lives in currentStep and is copied to the record just before
 * saving.
 */
#include "core/game_manager.h"

#include <algorithm>
#include <string>

#include "core/board_loop.h"
#include "core/config.h"
#include "core/player_info.h"
#include "core/save_manager.h"
#include "engine/log.h"
#include "engine/rigid_body.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "shared/panel_type.h"
#include "shared/tile_kind.h"

GameManager* GameManager::Instance = nullptr;

GameManager::~GameManager() {
    // A scene torn down (tests, the app's end) must not leave others a dangling controller.
    if (Instance == this) Instance = nullptr;
}

// Requires save to be set, which holds whenever ready_ is true.
PlayerInfo& GameManager::Player() const {
    return save->player;
}

// Economy holds only references to the record and the clock, so a fresh one for each call loses no
// state.
Economy GameManager::economy() {
    return Economy(Player(), *clock_);
}

RewardRolls GameManager::rolls() {
    // Without a table (start-up refused) the rolls see an empty one.
    static const Config kNoTable;
    return RewardRolls(config ? *config : kNoTable, *random_, Player());
}

void GameManager::OnCreate() {
    // The order matters: a new record takes its countdown from the table through Instance.
    Instance = this;
    eng::Time::SetTimeScale(2);
    panelManager = GetComponent<PanelPort>();
    config = eng::Resources::Load<Config>("Config");
    save = GetComponent<SaveManager>();
    clock_ = scene().services().clock;
    random_ = scene().services().random;
    // Each refusal below returns before save->Init(), so no record is loaded or counted as a
    // start, and ready_ stays false.
    if (!config) {
        eng::Log::Error(
            "GameManager: the tuning table \"Config\" did not load; the game cannot start");
        return;
    }
    if (!save || !panelManager) {
        eng::Log::Error("GameManager: SaveManager and PanelManager must sit on its object");
        return;
    }
    if (!clock_ || !random_) {
        eng::Log::Error(
            "GameManager: the scene has no clock or random source; the game cannot start");
        return;
    }
    save->Init();
    PlayerInfo& player = Player();
    // The count stops at INT32_MAX, because one more would overflow a signed integer.
    if (player.gameTimes < INT32_MAX) ++player.gameTimes;
    ready_ = true;
    panelManager->ShowPanel(PanelType::Loading);
    eng::Time::SetTargetFrameRate(60);
    audio = GetComponent<SoundPort>();
    // dice_Rig stays null when the die has no body, and DieAtRest then reports it as lying still.
    if (dice_Trans) dice_Rig = dice_Trans->gameObject()->GetComponent<eng::RigidBody>();
    if (player_Trans) player_Animator = player_Trans->gameObject()->GetComponent<eng::Animator>();
    if (audio) audio->Init(player.musicOn);
    panelManager->PreLoadPanel(PanelType::Game);
}

void GameManager::Start() {
    if (!ready_) return;
    PlayerInfo& player = Player();
    if (player_Trans) player_Trans->SetLocalScale(player_OriginScale);
    // Must come before PlacePlayer, which reads currentStep and not the record.
    currentStep = player.step;
    PlacePlayer();
    if (dice_Trans) {
        dice_Trans->SetPosition(dice_StartPos);
        dice_Trans->SetRotation(dice_StartRotation);
    }
    // The record's own arrays: layout changes during play are saved with it.
    if (player.brickReward.size() < PlayerInfo::kTileCount)
        player.brickReward.resize(PlayerInfo::kTileCount, TileKind::Plain);
    // The flags are made at least as long as the kinds, because RestoreLayout reads both lists
    // with the same index.
    if (player.brickRewardGet.size() < player.brickReward.size())
        player.brickRewardGet.resize(player.brickReward.size(), false);
    // These point at the vectors themselves, not at their elements, so they stay valid when a
    // vector grows.
    brick_reward = &player.brickReward;
    brick_reward_get = &player.brickRewardGet;

    template_gold = eng::Resources::Load<eng::Template>("SpecialBrick/GoldBrick");
    template_cash = eng::Resources::Load<eng::Template>("SpecialBrick/CashBrick");
    template_jackpot = eng::Resources::Load<eng::Template>("SpecialBrick/JackpotBrick");
    // Fills a pool once with inactive props that are handed out later by index. A missing template
    // is logged and leaves that pool's slots as they were, and the other pools are still filled.
    auto fill = [this](auto& pool, const std::shared_ptr<eng::Template>& tmpl, const char* path) {
        if (!tmpl) {
            eng::Log::Error(std::string("GameManager: no prop template at ") + path);
            return;
        }
        for (eng::GameObject*& slot : pool) {
            slot = scene().Instantiate(*tmpl, specialBrickParent);
            if (slot) slot->SetActive(false);
        }
    };
    fill(go_golds, template_gold, "SpecialBrick/GoldBrick");
    fill(go_cashs, template_cash, "SpecialBrick/CashBrick");
    fill(go_jackpots, template_jackpot, "SpecialBrick/JackpotBrick");

    // Tiles 1 to 27 only: entries past the board are not part of the layout.
    const auto boardEnd = brick_reward->begin() + PlayerInfo::kTileCount;
    // One tile that is not Plain is enough to count as a saved layout. The resize above guarantees
    // kTileCount entries, so boardEnd is within the list.
    bool saved = std::any_of(brick_reward->begin() + 1, boardEnd,
                             [](int32_t kind) { return kind != TileKind::Plain; });
    if (saved)
        RestoreLayout();
    else
        RandomReward();
    ShowSceneBg(player.sceneIndex);
}

// Loads a pair of sprites for each scene: index 3 gives "Scenes/newscene/Scene3" and
// "Scenes/newscene/Scene3a".
void GameManager::ShowSceneBg(int32_t index) {
    std::string path = "Scenes/newscene/Scene" + std::to_string(index);
    if (img_Scene) img_Scene->sprite = eng::Resources::Load<eng::Sprite>(path);
    if (img_Scenea) img_Scenea->sprite = eng::Resources::Load<eng::Sprite>(path + "a");
}

// With fewer than four corners no tile can be worked out, so the pawn gets the start position and
// the right-hand facing whatever currentStep says.
void GameManager::PlacePlayer() {
    eng::Vec3 pos = player_StartPos;
    eng::Quat facing = player_RightRotation;
    const bool corners = cornor_index.size() >= 4;
    if (!corners && currentStep > 0)
        eng::Log::Error("GameManager: cornor_index needs four corners; the pawn stays on tile 0");
    if (corners) {
        const board::Corners c(cornor_index.data(), 4);
        pos = board::TileCentre(currentStep, c);
        facing = board::Heading(currentStep, c);
    }
    // Tile centres supply only x and z; the height is the start position's on each tile.
    pos.y = player_StartPos.y;
    if (!player_Trans) return;
    player_Trans->SetRotation(facing);
    player_Trans->SetPosition(pos);
}

void GameManager::RestoreLayout() {
    struct Pool {
        int32_t kind;
        eng::GameObject* const* props;
        int32_t size;
        // Points at the member counter, so the number of props handed out here outlasts this call.
        int32_t* next;
        const char* full;
    };
    const Pool pools[] = {
        {TileKind::Gold, go_golds.data(), int32_t(go_golds.size()), &goldgoIndex,
         "golds is more than max"},
        {TileKind::Cash, go_cashs.data(), int32_t(go_cashs.size()), &cashgoIndex,
         "cashs is more than max"},
        {TileKind::Jackpot, go_jackpots.data(), int32_t(go_jackpots.size()), &jackpotsgoIndex,
         "jackpots is more than max"},
    };
    // The shorter list sets the limit, so t is a valid index into both. Tile 0 is skipped and gets
    // no prop.
    const int32_t tiles =
        std::min<int32_t>(int32_t(Go_bricks.size()), int32_t(brick_reward->size()));
    for (int32_t t = 1; t < tiles; ++t) {
        const int32_t kind = (*brick_reward)[size_t(t)];
        eng::GameObject* tile = Go_bricks[size_t(t)];
        // A kind the materials do not cover (a damaged record) keeps the tile's material.
        if (tile && kind >= 0 && size_t(kind) < Mat_bricks.size())
            if (auto* r = tile->GetComponent<eng::MeshRenderer>())
                r->SetMaterial(Mat_bricks[size_t(kind)]);
        for (const Pool& pool : pools) {
            if (pool.kind != kind) continue;
            // An exhausted pool is logged, and the tile keeps its new material but gets no prop or
            // dictionary entry.
            if (*pool.next >= pool.size) {
                eng::Log::Error(pool.full);
                break;
            }
            // A collected tile uses up no prop. With gold on tiles 3, 8 and 12, 8 collected and
            // the counter at 0, tiles 3 and 12 take props 0 and 1 and the counter ends at 2.
            if ((*brick_reward_get)[size_t(t)]) break;
            eng::GameObject* prop = pool.props[*pool.next];
            if (prop) {
                if (tile) prop->transform()->SetPosition(tile->transform()->position());
                prop->SetActive(true);
            }
            // An empty slot is recorded as null and still uses up its index.
            brick_reward_Dic[t] = kind;
            brick_rewardGo_Dic[t] = prop;
            ++*pool.next;
            break;
        }
    }
}

// Acts only on going to the background; a resume (paused false) saves nothing. The ready_ test
// also keeps save from being used when start-up was refused.
void GameManager::OnAppPause(bool paused) {
    if (!paused || !ready_) return;
    Player().step = currentStep;
    save->Save();
}

void GameManager::OnAppQuit() {
    if (!ready_) return;
    Player().step = currentStep;
    save->Save();
}
