// The roll: the value is chosen first, then the die is thrown with a launch that shows it.
#include <algorithm>
#include <span>
#include <string>

#include "core/dice_launches.h"
#include "core/die_faces.h"
#include "core/die_physics.h"
#include "core/die_pose.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/roll_target.h"
#include "engine/log.h"
#include "engine/rigid_body.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "platform/pure/random.h"
#include "shared/tile_kind.h"

// The prediction simulates the throw from the die's own start pose: the two must not drift.
static_assert(GameManager::dice_StartPos == kDiceStartPos);
static_assert(GameManager::dice_StartRotation == kDiceStartRotation);

namespace {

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
    const RollTarget::Lists lists{nullList, jackpotList, cashList, goldList};
    return RollTarget(*brick_reward, *random_, lists)
        .RandomStep(static_cast<int32_t>(Go_bricks.size()), currentStep, GetCash());
}

void GameManager::RollDice() {
    if (!canRollDice) return;
    const int32_t diceValue = RandomStep();
    if (diceValue < 1 || diceValue > 6) {
        GiveBackRoll(diceValue);
        return;
    }
    rollStake_ = {};
    SendDiceEvent();
    canRollDice = false;
    dice_Trans->SetPosition(dice_StartPos);
    dice_Trans->SetRotation(dice_StartRotation);
    StartRoutine(RollDice(diceValue), "RollDice");
}

void GameManager::GiveBackRoll(int32_t diceValue) {
    // A layout that breaks the deal's limits (a saved one) can leave no tile in reach with a
    // weight: the player would pay for rolls that never move the pawn, for good.
    PlayerInfo& player = Player();
    if (rollStake_.frame == eng::Time::frameCount()) {
        if (rollStake_.energyTaken) {
            player.energy = rollStake_.energy;
            player.totalWasteEnergy = rollStake_.totalWasteEnergy;
        }
        if (rollStake_.bonusCounted) {
            player.stepToGetExtraBonus = rollStake_.stepToGetExtraBonus;
            canGetExtraBonus = rollStake_.canGetExtraBonus;
        }
    }
    rollStake_ = {};
    eng::Log::Error("RollDice: no tile within reach can be rolled to (pawn on " +
                    std::to_string(currentStep) + ", value " + std::to_string(diceValue) +
                    "); the roll is given back and the layout dealt afresh");
    RandomReward();
    eng::Time::SetTimeScale(2);
    if (HudPort* hud = GamePanel()) {
        hud->RefreshEnergy();
        hud->ShowBonus();
    }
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
    const DiceLaunch& launch = launches[random_->Pick(launches.size())];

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
