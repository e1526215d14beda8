/*
 * Shows the music and sound switches and flips them on a tap. The game manager holds both states:
 * OnCreate draws each switch from them, and every tap goes through Flip, which writes the new
 * state back and redraws that one switch. OnEnter and OnExit only show and hide the group, so they
 * leave the pictures as they are.
 */
#include "panels/panel_setting.h"

#include <string>

#include "core/game_manager.h"
#include "engine/resources.h"
#include "panels/panel_manager.h"
#include "panels/sound_and_video.h"
#include "panels/widget_state.h"

void Panel_Setting::OnCreate() {
    PanelBase::OnCreate();
    if (!settingAlats) settingAlats = eng::Resources::Load<eng::SpriteAtlas>("SettingPanel");
    if (btn_music) btn_music->AddListener([this] { OnMusicClick(); });
    if (btn_sound) btn_sound->AddListener([this] { OnSoundClick(); });
    if (GameManager* gm = GameManager::Instance) {
        ShowSwitch(img_music, "music", gm->GetMusicOn());
        ShowSwitch(img_sound, "sound", gm->GetSoundOn());
    }
}

// The sprite name is put together from the two parts: "music" and true give "musicon", "sound" and
// false give "soundoff".
void Panel_Setting::ShowSwitch(eng::Image* image, const char* name, bool on) {
    if (image) image->sprite = AtlasSprite(settingAlats, std::string(name) + (on ? "on" : "off"));
}

void Panel_Setting::OnEnter() {
    PanelBase::OnEnter();
    SetGroupShown(canvasGroup, true);
}

void Panel_Setting::Flip(bool (GameManager::*get)() const, void (GameManager::*set)(bool),
                         eng::Image* image, const char* name) {
    // The click comes first, under the switch as it was.
    PlaySound("Button");
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    // Read before the setter runs, because the new state and the new picture are both derived from
    // it.
    const bool old = (gm->*get)();
    (gm->*set)(!old);
    ShowSwitch(image, name, !old);
}

void Panel_Setting::OnMusicClick() {
    Flip(&GameManager::GetMusicOn, &GameManager::SetMusicOn, img_music, "music");
}

void Panel_Setting::OnSoundClick() {
    Flip(&GameManager::GetSoundOn, &GameManager::SetSoundOn, img_sound, "sound");
}

void Panel_Setting::Close() {
    PlaySound("Button");
    if (PanelManager::Instance) PanelManager::Instance->ClosePanel(PanelType::Setting);
}

void Panel_Setting::OnExit() {
    SetGroupShown(canvasGroup, false);
}
