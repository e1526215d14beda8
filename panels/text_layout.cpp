/*
 * Estimates a label's width from its characters and uses it to centre an icon and label as one
 * pair.
 */
#include "panels/text_layout.h"

float EstimatedTextWidth(const eng::Text& label) {
    // Advances of the bold sans face, in ems.
    float width = 0;
    for (const eng::TextRun& run : label.Runs())
        for (char ch : run.text) {
            // "2,000" in a run of size 10 comes to (4 x 0.7 + 0.38) x 10 = 31.8.
            const float em = ch == '.' || ch == ',' ? 0.38f : ch == ' ' ? 0.35f : 0.7f;
            width += em * static_cast<float>(run.size);
        }
    return width;
}

void PlaceBeside(eng::Transform* icon, eng::Text* label, float centreX, float gap) {
    if (!icon || !label) return;
    const float iconWidth = icon->size().x * icon->localScale().x;
    const float textWidth = EstimatedTextWidth(*label);
    const float left = centreX - (iconWidth + gap + textWidth) / 2;
    const eng::Vec3 i = icon->localPosition(), t = label->transform()->localPosition();
    // Only x changes; each widget keeps its own height and depth.
    icon->SetLocalPosition({left + iconWidth / 2, i.y, i.z});
    label->transform()->SetLocalPosition({left + iconWidth + gap + textWidth / 2, t.y, t.z});
}
