/*
 * Starts alpha blinks on the owning sprite by adding a modifier to the current scene's animations.
 * The presets narrow the arguments step by step and all end in blink.
 */
#include "game/world/sprite/SpriteBlinking.h"

#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/Sprite.h"

#include <memory>

void SpriteBlinking::blink(float alphaFrom, float alphaTo, int fadeOut, int fadeIn, int holdLow, int holdHigh,
                           int count)
{
    std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup("Blink");
    if (!group)
        return;
    auto modifier = std::make_shared<Tovan2::ModifierBlink>(alphaFrom, alphaTo, fadeOut, fadeIn, holdLow,
                                                            holdHigh, count);
    // The client is a plain pointer to the sprite whose alpha the modifier changes.
    modifier->setClient(&m_owner);
    group->add(modifier);
}

void SpriteBlinking::blinkAlpha(float alphaFrom, float alphaTo, int count)
{
    // One cycle takes 250 ms: 100 fading, 0 held, 50 returning and 100 held.
    blink(alphaFrom, alphaTo, 100, 50, 0, 100, count);
}

void SpriteBlinking::blinkCount(int count)
{
    blinkAlpha(1.0f, 0.0f, count);
}

void SpriteBlinking::blinkDefault()
{
    blinkCount(3);
}
