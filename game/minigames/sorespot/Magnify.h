#pragma once
// The sore spot game's lens: a sprite that follows the pointer and shows, inside its glass, the
// whole minigame enlarged about its own location, with the hidden spots drawn while play is on;
// then the lens picture over it. Made only by the game, never by name.
#include "engine/scene/sprite/Sprite.h"

class SoreSpot;

class Magnify : public Tovan2::Sprite
{
public:
    // The glass in the lens picture, from the picture's top-left corner.
    static constexpr float GLASS_LEFT = 44.0f;
    static constexpr float GLASS_TOP = 42.0f;
    static constexpr float GLASS_WIDTH = 147.0f;
    static constexpr float GLASS_HEIGHT = 140.0f;

    // The game is not owned: it owns the lens, and forgets itself here when it goes.
    Magnify(SoreSpot* game, float factor);

    // The enlarged minigame in the glass, then the lens picture.
    void draw(Tovan2::Graphics& graphics) override;

    float getFactor() const { return m_factor; }
    void forgetGame() { m_game = nullptr; }

private:
    SoreSpot* m_game;
    float m_factor;
};
