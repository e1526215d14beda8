#pragma once
// An entry look: the widget grows from `from` to full size with a little overshoot over
// `seconds` of real time. Only the drawing moves (a draw scale): the rects, and so the tap
// targets, stay where the layout puts them from the first frame on.
#include "engine/component.h"
#include "engine/ui.h"

class PopIn : public eng::Component {
  public:
    float from = 0.7f;
    float seconds = 0.28f;

    // Starts the pop from its smallest size, drawn so from this frame on.
    void Restart();
    void Update() override;
    static constexpr bool kUpdateOnlyDraws = true;

  private:
    eng::DrawScale* draw_ = nullptr;
    double startedAt_ = -1;
};
