#pragma once
// The level layer of floating texts and icons: a node added to it is pushed up or down until it
// no longer overlaps the ones already there, so that floaters raised at nearby points stay
// readable.
#include "game/level/Layer.h"

class FloaterLayer : public Layer
{
public:
    FloaterLayer() = default;
    ~FloaterLayer() override;

    // Adds the node last, then moves it out of overlaps (at most 12 moves).
    void addChild(Tovan2::GameNode* child) override;

    // How many moves one addition may make at most.
    static constexpr int MAX_RESOLVE_STEPS = 12;

private:
    // Moves the node away from the first other child it overlaps; false when none does.
    bool resolveStep(Tovan2::GameNode* node);
};
