// The pawn's walk: one hop per tile, turning at the corners, and what the last tile pays.
#include "core/board_loop.h"
#include "core/game_manager.h"
#include "core/landing.h"
#include "engine/log.h"
#include "shared/panel_type.h"

namespace {

// Halfway to the point each frame; the pawn is never snapped onto it.
void Approach(eng::Transform* t, eng::Vec3 target) {
    t->SetPosition(eng::Vec3::Lerp(t->position(), target, 0.5f));
}

bool Reached(const eng::Transform* t, eng::Vec3 target) {
    return eng::Vec3::Distance(t->position(), target) < 0.02f;
}

}  // namespace

eng::Routine GameManager::JumpForStep(int32_t step) {
    player_Animator->SetBool("Jump", true);
    if (cornor_index.size() < 4) {
        eng::Log::Error("JumpForStep: cornor_index needs four corners; the pawn stays");
        player_Animator->SetBool("Jump", false);
        canRollDice = true;
        co_return;
    }
    const board::Corners corners(cornor_index.data(), 4);
    // Heights always come from the resting height, never from where the hop began.
    const float restY = player_StartPos.y;
    const int tileCount = static_cast<int>(Go_bricks.size());

    for (int i = 0; i < step; ++i) {
        const bool lastHop = i == step - 1;
        if (audio) audio->PlayerSound("Jump");
        const eng::Vec3 o = player_Trans->position();
        const int s = currentStep;
        const board::Leg hop = board::LegOnto(s + 1, corners);
        // The pawn turns as the hop leaves a corner, not before.
        if (board::IsCorner(s, corners)) player_Trans->SetRotation(hop.facing);
        eng::Vec3 apex = o, landing = o;
        if (hop.alongX) {
            apex.x += hop.offset / 2;
            landing.x += hop.offset;
        } else {
            apex.z += hop.offset / 2;
            landing.z += hop.offset;
        }
        apex.y = restY + Y_Max;
        landing.y = restY;

        Approach(player_Trans, apex);
        co_await eng::NextFrame();
        while (!Reached(player_Trans, apex)) {
            Approach(player_Trans, apex);
            co_await eng::NextFrame();
        }
        // The prop is taken at the top of the last hop; the tile keeps its material.
        if (lastHop) {
            auto it = brick_rewardGo_Dic.find(s + 1);
            if (it != brick_rewardGo_Dic.end()) {
                it->second->SetActive(false);
                (*brick_reward_get)[static_cast<size_t>(s + 1)] = true;
            }
        }
        Approach(player_Trans, landing);
        co_await eng::NextFrame();
        while (!Reached(player_Trans, landing)) {
            Approach(player_Trans, landing);
            co_await eng::NextFrame();
        }

        currentStep = s + 1;
        if (Landing::CompletesLap(currentStep, tileCount)) {
            // A lap: back on the start tile exactly, the lap bonus, a new layout and picture.
            player_Trans->SetPosition(player_StartPos);
            player_Trans->SetRotation(player_RightRotation);
            GetExtraBonus();
            RandomReward();
            currentStep = 0;
            ChangeSceneBg();
            if (Landing(Player()).LapAsksRating()) needRateUs = true;
        }
        co_await eng::WaitSeconds(0.01);

        if (lastHop) {
            if (audio) audio->PlayerSound("Land");
            const int32_t kind = (*brick_reward)[static_cast<size_t>(currentStep)];
            switch (Landing::WhatTilePays(kind, currentStep, canGetExtraBonus)) {
                case Landing::Pays::RollAgain:
                    canRollDice = true;
                    break;
                case Landing::Pays::ExtraBonus:
                    GetExtraBonus();
                    canGetExtraBonus = false;
                    break;
                case Landing::Pays::Jackpot:
                    panelManager->ShowPanel(PanelType::Jackpot, 0.3f);
                    break;
                case Landing::Pays::CashProp:
                    GetSpecialPropsRandom(false);
                    panelManager->ShowPanel(PanelType::Reward, 0.3f);
                    break;
                case Landing::Pays::GoldProp:
                    GetSpecialPropsRandom(true);
                    panelManager->ShowPanel(PanelType::Reward, 0.3f);
                    break;
            }
            if (landingMark)
                landingMark->Show(Go_bricks[static_cast<size_t>(currentStep)]->transform(),
                                  Landing::AmountShown(kind, nextRewardType), nextRewardNum);
        }
    }
    player_Animator->SetBool("Jump", false);
}
