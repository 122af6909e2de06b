#pragma once
// One layer of a level's fixed stack: a world sprite of its own type so that the level hands out
// layers as layers. It adds nothing else; scripts see it as a "SpriteExt".
#include "game/world/sprite/SpriteExt.h"

class Layer : public SpriteExt
{
public:
    // Unnamed and without an image; the level names it after creating it.
    Layer() = default;
    Layer(const Layer& other) = default;
    Layer& operator=(const Layer&) = delete;
    ~Layer() override;
};
