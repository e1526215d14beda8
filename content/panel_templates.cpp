#include "content/panel_templates.h"

#include <array>
#include <string>

#include "content/ui_widgets.h"

namespace content {

namespace {
using Builder = eng::GameObject* (*)(eng::Scene&, eng::Transform*);
#define PAWNROLL_PANEL_BUILDER_OF(member, number, path) &BuildPanel_##member,
// In row order, as kPanelRows, so a panel's number finds its builder.
constexpr std::array<Builder, kPanelRows.size()> kBuilders{
    PAWNROLL_PANELS(PAWNROLL_PANEL_BUILDER_OF)};
#undef PAWNROLL_PANEL_BUILDER_OF
}  // namespace

void RegisterPanel(PanelType type) {
    const auto row = static_cast<size_t>(type);
    RegisterTemplate(std::string(kPanelRows.at(row).path), kBuilders.at(row));
}

void RegisterPanels() {
    for (const PanelRow& row : kPanelRows)
        RegisterPanel(row.type);
}

}  // namespace content
