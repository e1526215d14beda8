#pragma once
// The game's single controller: the board, the pawn and the die, the economy and the reward
// rolls, acting on the player record that SaveManager owns. Every other component reaches it
// through Instance; its fields are read and written directly. The rules themselves live in
// plain classes that know nothing of the scene (Economy, RewardRolls, TileDeal, RollTarget);
// GameManager forwards to them and wires the scene around them: the pawn, the props, the
// panels, the audio and the routines. The panels, the sounds, the HUD, the landing mark and
// the tracked events are reached through ports (core/ports/) that the scene's components
// implement, so the rules include none of them.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/dice_launches.h"
#include "core/economy.h"
#include "core/ports/hud_port.h"
#include "core/ports/landing_port.h"
#include "core/ports/panel_port.h"
#include "core/ports/sound_port.h"
#include "core/ports/tracking_port.h"
#include "core/reward_rolls.h"
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/ui.h"
#include "platform/pure/date_time.h"
#include "shared/reward_type.h"

namespace eng {
class RigidBody;
}
namespace plat {
class LocalClock;
class Random;
}  // namespace plat

class Config;
class SaveManager;
struct PlayerInfo;

class GameManager : public eng::Component {
  public:
    static GameManager* Instance;

    SaveManager* save = nullptr;
    // The PanelManager and the AudioManager on this object, found at creation.
    PanelPort* panelManager = nullptr;
    SoundPort* audio = nullptr;
    // Text for the notice dialog, written just before it is shown.
    std::string notice;
    eng::Transform* player_Trans = nullptr;
    eng::Transform* dice_Trans = nullptr;
    eng::RigidBody* dice_Rig = nullptr;
    eng::Animator* player_Animator = nullptr;
    // The 28 tiles in walking order.
    std::vector<eng::GameObject*> Go_bricks;
    std::vector<int32_t> cornor_index;
    // Tile material per tile kind (0 plain, 1 jackpot, 2 cash, 3 gold).
    std::vector<std::shared_ptr<eng::Material>> Mat_bricks;
    // Tile number -> kind / prop, for each tile that got a prop in this layout.
    std::map<int, int> brick_reward_Dic;
    std::map<int, eng::GameObject*> brick_rewardGo_Dic;
    eng::Transform* specialBrickParent = nullptr;
    // The record's own arrays (not copies), set at the first frame.
    std::vector<int32_t>* brick_reward = nullptr;
    std::vector<bool>* brick_reward_get = nullptr;
    std::shared_ptr<eng::Template> template_gold;
    std::array<eng::GameObject*, 8> go_golds{};
    int32_t goldgoIndex = 0;
    std::shared_ptr<eng::Template> template_cash;
    std::array<eng::GameObject*, 2> go_cashs{};
    int32_t cashgoIndex = 0;
    std::shared_ptr<eng::Template> template_jackpot;
    std::array<eng::GameObject*, 2> go_jackpots{};
    int32_t jackpotsgoIndex = 0;
    bool canGetExtraBonus = false;
    // The pending reward the reward panel shows and pays (amount x multiplier).
    RewardType nextRewardType = RewardType::Null;
    int32_t nextRewardNum = 0;
    float nextRewardMutiple = 0;
    bool coinCollectIsGold = false;
    // The HUD's counters, set by the HUD when it is created.
    eng::Transform* goldTrans = nullptr;
    eng::Transform* cashTrans = nullptr;
    eng::GameObject* coinCollect = nullptr;
    // The glow and "+N" on the walk's last tile; none in a scene without it.
    LandingPort* landingMark = nullptr;
    bool loadEnd = false;
    bool needRateUs = false;

    // Pawn placement; the rotations are used as stored (not unit length).
    static constexpr eng::Vec3 player_StartPos{3.42f, -0.131f, -2.14f};
    static constexpr eng::Quat player_LeftRotation{0, 1, 0.2f, 0};
    static constexpr eng::Quat player_RightRotation{0.2f, 0, 0, 1};
    static constexpr eng::Quat player_UpRotation{0.2f, -0.7f, -0.2f, 0.7f};
    static constexpr eng::Quat player_DownRotation{0.2f, 0.7f, 0.2f, 0.7f};
    static constexpr eng::Vec3 player_OriginScale{102.954f, 102.954f, 102.954f};

    int32_t currentStep = 0;
    static constexpr float X_ps = 0.95646f;
    static constexpr float Z_ps = 1.0f;
    static constexpr float Y_Max = 0.45f;
    // Working lists of the roll's target choice, emptied for each roll.
    std::vector<int32_t> nullList;
    std::vector<int32_t> jackpotList;
    std::vector<int32_t> cashList;
    std::vector<int32_t> goldList;
    static constexpr eng::Vec3 dice_StartPos{0.18f, 3.04f, -11.79f};
    static constexpr eng::Quat dice_StartRotation{0.5f, -0.5f, 0.5f, 0};
    // Per die value (index value - 1), the launches that end with that value on top.
    static constexpr const std::array<std::span<const DiceLaunch>, 6>& dice_angular_move_V =
        ::dice_angular_move_V;
    bool canRollDice = true;
    eng::Image* img_Scene = nullptr;
    eng::Image* img_Scenea = nullptr;
    static constexpr int32_t maxSceneIndex = 3;
    // The HUD (its Panel_Game), looked up on first use.
    HudPort* gamePanel = nullptr;
    std::shared_ptr<Config> config;
    eng::ParticleSystem* ps_effect1 = nullptr;
    eng::ParticleSystem* ps_effect2 = nullptr;

    // Start-up, placement, pause and quit (core/game_manager.cpp). Start-up is refused, logged,
    // when the tuning table does not load or the scene lacks its clock or random source;
    // everything below needs a started game.
    ~GameManager() override;
    void OnCreate() override;
    void Start() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

    // The economy and the exchange switch (core/game_manager_economy.cpp, over Economy).
    int32_t GetGold() const;
    int32_t GetCash() const;
    int32_t GetEnergy() const;
    int32_t GetStep() const;
    int32_t GetTimeToBonus() const;
    int32_t GetNextSigninDay() const;
    bool GetMusicOn() const;
    bool GetSoundOn() const;
    bool GetShowExchange() const;
    // Every unlock is reported as a tracked event, also a repeated one.
    void SetShowExchange(bool value);
    bool AddGold(int32_t num);
    bool AddCash(int32_t num);
    bool ReduceEnergy(int32_t value);
    int32_t AddEnergy(int32_t value);
    int32_t AddEnergyNatural(int32_t value);
    int32_t GetOfflineEnergyAndNextRevertTime(int32_t& nextNeedseconds);
    void ReduceTimeToBonus(int32_t value);
    int32_t GetExtraBonusNeedStep();
    bool CheckCanSignin();
    void Signin(plat::DateTime now);
    bool CheckFirstSignin(bool setValue);
    void SetMusicOn(bool value);
    void SetSoundOn(bool value);

    // The reward rolls (core/game_manager_rewards.cpp, over RewardRolls).
    int32_t GetConfigIndex();
    int32_t GetExtraBonusRandom(RewardType& rewardType);
    void GetExtraBonus();
    void GetSpecialPropsRandom(bool isGold);
    int32_t GetJackpotRandom(RewardType& rewardType);
    void ShowGetRewardEffect();

    // The tile layout (core/game_manager_layout.cpp, the deal by TileDeal).
    void RandomReward();
    void SetCashBrickTex();
    void ChangeSceneBg();
    std::vector<int32_t>& GetBrickReward();
    std::vector<bool>& GetBrickRewardGet();

    // The roll (core/game_manager_roll.cpp, the target by RollTarget).
    void RollDice();
    int32_t RandomStep();
    eng::Routine RollDice(int32_t diceValue);

    // The pawn's walk and what the last tile pays (core/game_manager_walk.cpp).
    eng::Routine JumpForStep(int32_t step);

    // Tracked events (core/game_manager_events.cpp), sent through the plugged tracking port.
    void SendGameStartEvent();
    void SendPlayAdEvent(bool hasAd, bool isRewardAd, const std::string& adByWay);
    void SendDiceEvent();
    void SendPackBEvent();
    void SendLinkAttributeEvent(const std::string& uri);
    // Where the tracked events go (the scene plugs the attribution logger); none sends none.
    // Unplugging names the port, so a port going away never clears a newer one.
    void PlugTracking(TrackingPort* port) { tracking_ = port; }
    void UnplugTracking(const TrackingPort* port) {
        if (tracking_ == port) tracking_ = nullptr;
    }

    // The live record (SaveManager's); start-up has made it before anything else runs.
    PlayerInfo& Player() const;
    // The sprites of background number `index`: "Scenes/newscene/Scene<index>" and its "a".
    void ShowSceneBg(int32_t index);
    // False when start-up was refused because the tuning table did not load; the app exits.
    bool Ready() const { return ready_; }

  private:
    // Pawn pose on tile `currentStep`, without the hop-by-hop walk.
    void PlacePlayer();
    // Shows the saved layout's props and materials.
    void RestoreLayout();
    // The HUD's component, found on first use and cached in gamePanel; none before it exists.
    HudPort* GamePanel();
    eng::GameObject* gamePanelObject_ = nullptr;
    // AddGold and AddCash: the same rules on either balance.
    bool AddMoney(bool isGold, int32_t num);
    // The rules over the live record, the scene's clock and random source and the current
    // table (tests swap `config`).
    Economy economy();
    RewardRolls rolls();
    void SetPendingReward(const PendingReward& reward);
    // What the roll button took this frame (energy, a roll off the bonus countdown), given
    // back when the roll has no face to show.
    struct RollStake {
        int64_t frame = -1;
        bool energyTaken = false, bonusCounted = false;
        int32_t energy = 0, totalWasteEnergy = 0, stepToGetExtraBonus = 0;
        bool canGetExtraBonus = false;
    };
    RollStake rollStake_;
    RollStake& StakeThisFrame();
    // A roll whose choice yields no face: nothing is kept of it, and a new layout is dealt.
    void GiveBackRoll(int32_t diceValue);
    // The scene's services, checked once at start-up.
    const plat::LocalClock* clock_ = nullptr;
    plat::Random* random_ = nullptr;
    // False when start-up could not load the tuning table: the game does not run then.
    bool ready_ = false;
    TrackingPort* tracking_ = nullptr;
};
