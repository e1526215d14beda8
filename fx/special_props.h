#pragma once
// Bobs a tile prop's coin (its child 0) between two heights for as long as the prop is
// shown; every activation starts downward from wherever the coin was left.
#include "engine/component.h"
#include "engine/routine.h"

class SpecialProps : public eng::Component {
  public:
    eng::Transform* coin = nullptr;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    eng::Routine UpDownSelf();
};
