// The roll: the value is chosen first, then the die is thrown with a launch that shows it.
#include <algorithm>
#include <span>
#include <string>

#include "core/dice_launches.h"
#include "core/die_faces.h"
#include "core/die_physics.h"
#include "core/die_pose.h"
#include "core/game_manager.h"
#include "engine/log.h"
#include "engine/rigid_body.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "platform/random.h"
#include "shared/tile_kind.h"

// The prediction simulates the throw from the die's own start pose: the two must not drift.
static_assert(GameManager::dice_StartPos == kDiceStartPos);
static_assert(GameManager::dice_StartRotation == kDiceStartRotation);

namespace {

constexpr int kWeightPlain = 80;
constexpr int kWeightJackpot = 300;
constexpr int kWeightCash = 200;
constexpr int kWeightGold = 200;
// Above this much cash (0.96 shown) cash tiles stop pulling the pawn.
constexpr int32_t kCashPullLimit = 96;
// A die still moving after this much game time is set down by hand.
constexpr double kRestTimeout = 20.0;

// After a throw that never settled: the die lies still on the tiles showing the value.
void SetDieDown(GameManager& gm, int32_t diceValue) {
    if (eng::Transform* model = DieModel(gm)) model->SetLocalRotation({});
    // On the tiles, clear of the walls, one face flat on the ground.
    const float edge = kDieHalfExtent * 1.8f;
    eng::Vec3 p = gm.dice_Trans->position();
    p.x = std::clamp(p.x, kBoardMinX + edge, kBoardMaxX - edge);
    p.z = std::clamp(p.z, kBoardMinZ + edge, kBoardMaxZ - edge);
    p.y = kBoardTop + kDieHalfExtent;
    gm.dice_Trans->SetPosition(p);
    // An unturned die shows TopFace(identity); the cube turn from there shows the value.
    gm.dice_Trans->SetRotation(RotationBringingOnTop(TopFace({}), diceValue));
}

}  // namespace

int32_t GameManager::RandomStep() {
    nullList.clear();
    jackpotList.clear();
    cashList.clear();
    goldList.clear();
    const int n = static_cast<int>(Go_bricks.size());
    const int s = currentStep;
    const std::vector<int32_t>& kinds = *brick_reward;

    auto sort = [&](int t) {
        if (t < 0 || t >= static_cast<int>(kinds.size())) return;
        switch (kinds[static_cast<size_t>(t)]) {
            case TileKind::Plain:
                nullList.push_back(t);
                break;
            case TileKind::Jackpot:
                jackpotList.push_back(t);
                break;
            case TileKind::Cash:
                cashList.push_back(t);
                break;
            case TileKind::Gold:
                goldList.push_back(t);
                break;
            default:
                break;
        }
    };
    if (s < n - 6) {
        for (int t = s + 1; t <= s + 6; ++t)
            sort(t);
    } else {
        // The start tile, as 0, closes the lap.
        nullList.push_back(0);
        for (int t = s + 1; t < n; ++t)
            sort(t);
    }

    struct Group {
        const std::vector<int32_t>* list;
        int weight;
    };
    const Group groups[] = {
        {&nullList, nullList.empty() ? 0 : kWeightPlain},
        {&jackpotList, jackpotList.empty() ? 0 : kWeightJackpot},
        {&cashList, cashList.empty() || GetCash() > kCashPullLimit ? 0 : kWeightCash},
        {&goldList, goldList.empty() ? 0 : kWeightGold},
    };
    int total = 0;
    for (const Group& g : groups)
        total += g.weight;

    plat::Random& rng = *scene().services().random;
    const int d = rng.Range(0, total);
    int from = 0;
    for (const Group& g : groups) {
        if (g.weight == 0) continue;
        if (d < from + g.weight) {
            if (!g.list->empty()) {
                const int32_t f = (*g.list)[rng.Pick(g.list->size())];
                if (f != 0) return f - s;
            }
            break;
        }
        from += g.weight;
    }
    return n - s;
}

void GameManager::RollDice() {
    if (!canRollDice) return;
    SendDiceEvent();
    canRollDice = false;
    dice_Trans->SetPosition(dice_StartPos);
    dice_Trans->SetRotation(dice_StartRotation);
    StartRoutine(RollDice(RandomStep()), "RollDice");
}

eng::Routine GameManager::RollDice(int32_t diceValue) {
    if (diceValue < 1 || diceValue > 6) {
        eng::Log::Error("RollDice: no die face " + std::to_string(diceValue));
        canRollDice = true;
        eng::Time::SetTimeScale(2);
        co_return;
    }
    const std::span<const DiceLaunch> launches =
        dice_angular_move_V[static_cast<size_t>(diceValue - 1)];
    plat::Random& rng = *scene().services().random;
    const DiceLaunch& launch = launches[rng.Pick(launches.size())];

    // Where this machine's arithmetic would land the die elsewhere, the drawn die is turned so
    // that the chosen value still ends on top; the value itself is never read back.
    const DiceThrowPlan plan = PlanDiceThrow(launch, diceValue);
    eng::Transform* model = DieModel(*this);
    if (model)
        model->SetLocalRotation(plan.modelRotation);
    else if (plan.turned)
        eng::Log::Error("RollDice: the die has no model to turn; it may show another value");

    if (!dice_Rig) {
        eng::Log::Error("RollDice: the die has no rigid body; it is set down showing " +
                        std::to_string(diceValue));
        SetDieDown(*this, diceValue);
    } else {
        dice_Rig->SetAngularVelocity(launch[0]);
        dice_Rig->SetVelocity(launch[1]);
        const double thrownAt = eng::Time::time();
        co_await eng::NextFrame();
        while (!DieAtRest(*this)) {
            if (eng::Time::time() - thrownAt >= kRestTimeout - 1e-6) {
                // Waiting on would leave the game unable to roll again.
                eng::Log::Error(
                    "RollDice: the die did not come to rest within 20 s; it is set "
                    "down showing " +
                    std::to_string(diceValue));
                SetDieDown(*this, diceValue);
                break;
            }
            co_await eng::NextFrame();
        }
    }
    co_await JumpForStep(diceValue);
    eng::Time::SetTimeScale(2);
}
