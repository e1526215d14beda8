#pragma once
// The one-time invitation to rate the game on its store page.
#include <string>

#include "engine/ui.h"
#include "panels/panel_base.h"

class Panel_RateUs : public PanelBase {
  public:
    eng::Button* btn_yes = nullptr;

    void RateUs();
    // The store's page of this app: the store address with the package id as `id`.
    std::string StorePageUrl() const;

    void OnEnter() override;
    void OnExit() override;

  protected:
    void OnCreate() override;
    void Close() override;
};
