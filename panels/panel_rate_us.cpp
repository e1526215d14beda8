#include "panels/panel_rate_us.h"

#include "core/game_manager.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "panels/panel_manager.h"
#include "panels/widget_state.h"
#include "platform/settings.h"
#include "platform/url_opener.h"

namespace {
void CloseRateUs() {
    if (PanelManager::Instance) PanelManager::Instance->ClosePanel(PanelType::RateUs);
}
}  // namespace

void Panel_RateUs::OnCreate() {
    PanelBase::OnCreate();
    if (btn_yes) btn_yes->AddListener([this] { RateUs(); });
}

void Panel_RateUs::OnEnter() {
    PanelBase::OnEnter();
    SetGroupShown(canvasGroup, true);
}

std::string Panel_RateUs::StorePageUrl() const {
    const plat::Settings* settings = scene().services().settings;
    if (!settings) return {};
    // Both values are checked when the settings are read: the id holds only letters, digits,
    // '_' and '.', so it needs no escaping.
    return settings->GetString("store_url") + "?id=" + settings->GetString("package_id");
}

void Panel_RateUs::RateUs() {
    plat::UrlOpener* opener = scene().services().urlOpener;
    const std::string url = StorePageUrl();
    std::string error;
    // The dialog closes whether or not the store could be reached.
    if (opener && !url.empty() && !opener->Open(url, &error))
        eng::Log::Warning("the store page could not be opened: " + error);
    CloseRateUs();
}

void Panel_RateUs::Close() {
    CloseRateUs();
}

void Panel_RateUs::OnExit() {
    SetGroupShown(canvasGroup, false);
    if (GameManager::Instance) GameManager::Instance->needRateUs = false;
}
