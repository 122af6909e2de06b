#pragma once
// Short sparkles over the solid parts of a picture, spread over 4.5 s, as many as the Lua global
// "sparkles_per_pixel" asks for the picture's area.
namespace Tovan2
{
class Sprite;
} // namespace Tovan2

void addSparkles(Tovan2::Sprite* sprite);
// One sparkle at (x, y) of the sprite's space after the delay; it plays once and removes itself.
// Without a current scene to play in there is none.
void addSparkle(Tovan2::Sprite* sprite, float x, float y, int delayMs);
