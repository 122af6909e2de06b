#pragma once
// Blinks a sprite's alpha: each call starts a blink modifier of its own in a new "Blink" animation
// group of the current scene, so blinks started one after the other run side by side. The presets
// fix the timings the game uses for a sprite that asks to be noticed.
namespace Tovan2
{
class Sprite;
} // namespace Tovan2

class SpriteBlinking
{
public:
    explicit SpriteBlinking(Tovan2::Sprite& owner) : m_owner(owner) {}
    SpriteBlinking(const SpriteBlinking&) = delete;
    SpriteBlinking& operator=(const SpriteBlinking&) = delete;

    // From alphaFrom to alphaTo in fadeOut ms, held holdLow ms, back in fadeIn ms and held holdHigh
    // ms between blinks; count blinks end at alphaFrom, 0 or less blink until removed. Nothing
    // without a current scene.
    void blink(float alphaFrom, float alphaTo, int fadeOut, int fadeIn, int holdLow, int holdHigh, int count);
    // To alphaTo in 100 ms and straight back in 50 ms, held 100 ms between blinks.
    void blinkAlpha(float alphaFrom, float alphaTo, int count);
    // Between opaque and invisible.
    void blinkCount(int count);
    // Three times.
    void blinkDefault();

private:
    // Not owned: the sprite owns this part.
    Tovan2::Sprite& m_owner;
};
