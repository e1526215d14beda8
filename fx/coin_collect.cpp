#include "fx/coin_collect.h"

#include <algorithm>
#include <vector>

#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "fx/audio_manager.h"
#include "fx/counter_pulse.h"

namespace {
// Canvas units from the counter at which a flying coin counts as arrived.
constexpr float kLandedWithin = 40;
}  // namespace

void CoinCollect::OnCreate() {
    const int n = transform()->childCount();
    allCoinsTrans.assign(size_t(n), nullptr);
    allCoinsImg.assign(size_t(n), nullptr);
    allCoinsOriginPos.assign(size_t(n), eng::Vec3{});
    for (int k = 0; k < n; ++k) {
        eng::Transform* coin = transform()->GetChild(k);
        allCoinsTrans[size_t(k)] = coin;
        allCoinsImg[size_t(k)] = coin->gameObject()->GetComponent<eng::Image>();
        allCoinsOriginPos[size_t(k)] = coin->localPosition();
    }
    goldSprite = eng::Resources::Load<eng::Sprite>("gold");
}

void CoinCollect::OnEnable() {
    GameManager* gm = GameManager::Instance;
    // The cash look is fixed at the first cash burst of the run.
    if (!cashSprite)
        cashSprite =
            eng::Resources::Load<eng::Sprite>(gm && gm->GetShowExchange() ? "cashB" : "cashA");
    isGold = gm && gm->coinCollectIsGold;
    for (size_t k = 0; k < allCoinsTrans.size(); ++k) {
        allCoinsTrans[k]->SetLocalPosition({0, 0, 0});
        if (allCoinsImg[k]) allCoinsImg[k]->sprite = isGold ? goldSprite : cashSprite;
    }
    StartRoutine(FlyToTarget(), "FlyToTarget");
}

eng::Routine CoinCollect::FlyToTarget() {
    GameManager* gm = GameManager::Instance;
    eng::Transform* target = gm ? (isGold ? gm->goldTrans : gm->cashTrans) : nullptr;
    // Without coins there is no last coin to judge the end by.
    if (!target || allCoinsTrans.empty()) {
        gameObject()->SetActive(false);
        co_return;
    }
    const size_t count = allCoinsTrans.size();
    float time = 0;
    co_await eng::NextFrame();
    for (;;) {
        time += eng::Time::deltaTime() * 4 * 0.5f;
        const float t = std::min(time, 1.0f);
        for (size_t k = 0; k < count; ++k)
            allCoinsTrans[k]->SetLocalPosition(
                eng::Vec3::Lerp(eng::Vec3{0, 0, 0}, allCoinsOriginPos[k], t));
        if (time > 1) break;
        co_await eng::NextFrame();
    }
    co_await eng::WaitSeconds(0.4);
    const eng::Vec3 targetPos = target->position();
    // The chime sounds as the first coin reaches the counter (within a tenth of its flight);
    // the rest follow one a frame, so they land inside the chime's run.
    const float chimeDistance = eng::Vec3::Distance(allCoinsTrans[0]->position(), targetPos) / 10;
    bool chimed = false;
    size_t num = 0;
    // The counter swells as each coin reaches it (a look only).
    auto* pulse = target->gameObject()->GetComponent<CounterPulse>();
    std::vector<bool> landed(count, false);
    // Only the first coin (its chime) and the last (its arrival ends the burst) are heard or
    // waited for: where no frame is drawn, the coins between stay where they sprang to.
    const bool drawn = scene().framesDrawn();
    co_await eng::NextFrame();
    for (;;) {
        // One more coin sets off each frame; each closes a tenth of its distance.
        for (size_t k = 0; k < count && k <= num; ++k) {
            if (!drawn && k != 0 && k != count - 1) continue;
            allCoinsTrans[k]->SetPosition(
                eng::Vec3::Lerp(allCoinsTrans[k]->position(), targetPos, 0.1f));
            if (!landed[k] &&
                eng::Vec3::Distance(allCoinsTrans[k]->position(), targetPos) < kLandedWithin) {
                landed[k] = true;
                if (pulse) pulse->Bump();
            }
        }
        ++num;
        if (!chimed &&
            eng::Vec3::Distance(allCoinsTrans[0]->position(), targetPos) <= chimeDistance) {
            chimed = true;
            if (AudioManager::Instance) AudioManager::Instance->PlayerSound("Coin");
        }
        if (eng::Vec3::Distance(allCoinsTrans[count - 1]->position(), targetPos) < 0.1f) {
            gameObject()->SetActive(false);
            co_return;
        }
        co_await eng::NextFrame();
    }
}
