#pragma once
// The music and sound switches.
#include <memory>

#include "engine/assets.h"
#include "engine/ui.h"
#include "panels/panel_base.h"

class GameManager;

class Panel_Setting : public PanelBase {
  public:
    eng::Button* btn_music = nullptr;
    eng::Button* btn_sound = nullptr;
    eng::Image* img_music = nullptr;
    eng::Image* img_sound = nullptr;
    // Loaded from "SettingPanel" when the template sets none.
    std::shared_ptr<eng::SpriteAtlas> settingAlats;

    void OnMusicClick();
    void OnSoundClick();

    void OnEnter() override;
    void OnExit() override;

  protected:
    void OnCreate() override;
    void Close() override;

  private:
    void ShowSwitch(eng::Image* image, const char* name, bool on);
    // Flips one of the player's switches and shows its new picture.
    void Flip(bool (GameManager::*get)() const, void (GameManager::*set)(bool), eng::Image* image,
              const char* name);
};
