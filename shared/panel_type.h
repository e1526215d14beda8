#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// Every panel, one row each: its member (and so its name and its builder's name, BuildPanel_X in
// content/), its number and its template's resource path. The enum, the names, the panel
// manager's paths and content/'s registration all read this list, so a new panel is one row.
#define PAWNROLL_PANELS(ROW)                   \
    ROW(Jackpot, 0, "Panel/Panel_Jackpot")     \
    ROW(Notice, 1, "Panel/Panel_Notice")       \
    ROW(Loading, 2, "Panel/Panel_Loading")     \
    ROW(Game, 3, "Panel/Panel_Game")           \
    ROW(Reward, 4, "Panel/Panel_Reward")       \
    ROW(BuyEnergy, 5, "Panel/Panel_BuyEnergy") \
    ROW(Setting, 6, "Panel/Panel_Setting")     \
    ROW(Exchange, 7, "Panel/Panel_Exchange")   \
    ROW(Signin, 8, "Panel/Panel_Signin")       \
    ROW(RateUs, 9, "Panel/Panel_RateUs")

#define PAWNROLL_PANEL_MEMBER(member, number, path) member = number,
enum class PanelType : int32_t { PAWNROLL_PANELS(PAWNROLL_PANEL_MEMBER) };
#undef PAWNROLL_PANEL_MEMBER

struct PanelRow {
    PanelType type;
    std::string_view name;  // the member's name as text ("Game", "Reward", ...)
    std::string_view path;  // the template's resource path
};

#define PAWNROLL_PANEL_ROW(member, number, path) PanelRow{PanelType::member, #member, path},
inline constexpr std::array kPanelRows{PAWNROLL_PANELS(PAWNROLL_PANEL_ROW)};
#undef PAWNROLL_PANEL_ROW

inline constexpr int kPanelTypeCount = static_cast<int>(kPanelRows.size());

// The rows stand in number order, so a panel's number is its row.
consteval bool RowsInNumberOrder() {
    for (size_t i = 0; i < kPanelRows.size(); ++i)
        if (static_cast<size_t>(kPanelRows[i].type) != i) return false;
    return true;
}
static_assert(RowsInNumberOrder(), "PAWNROLL_PANELS must list the panels by number, from 0");

// The member's name as text ("Game", "Reward", ...); the panel manager's messages use it.
// "" for a number that names no panel.
constexpr std::string_view PanelTypeName(PanelType type) {
    const auto i = static_cast<int>(type);
    return i >= 0 && i < kPanelTypeCount ? kPanelRows[static_cast<size_t>(i)].name : "";
}
