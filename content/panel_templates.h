#pragma once
// Each panel's template registers itself under its resource path ("Panel/Panel_Game", ...).
// One function per panel, defined beside that panel's template builder in content/.
namespace content {
void RegisterPanel_Jackpot();
void RegisterPanel_Notice();
void RegisterPanel_Loading();
void RegisterPanel_Game();
void RegisterPanel_Reward();
void RegisterPanel_BuyEnergy();
void RegisterPanel_Setting();
void RegisterPanel_Exchange();
void RegisterPanel_Signin();
void RegisterPanel_RateUs();
}  // namespace content
