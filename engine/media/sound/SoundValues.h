#pragma once
// How the engine's volumes, pans and pitches become the sound kit's numbers, and where on the
// screen a sound sits in the stereo field.
#include "engine/core/system/FloatToInt.h"

#include <cstdint>
#include <string>

namespace Tovan2
{

// 0..1 → 0..255: truncated, low 8 bits.
inline int soundVolumeByte(float volume)
{
    // NaN is silence; an infinity the nearest end of the 64-bit range, as before its low bits.
    return static_cast<int>(checkedFloatToInt<int64_t>(volume * 255.0f) & 0xFF);
}

// -1 (left) .. 1 (right) → pan × 127 + 128, truncated, low 8 bits: -1 gives 1, 0 gives 128, 1 gives 255.
inline int soundPanByte(float pan)
{
    // NaN is the centre.
    return static_cast<int>(checkedFloatToInt<int64_t>(pan * 127.0f + 128.0f, 128) & 0xFF);
}

// The channel frequency for a default frequency and a pitch factor: truncated, then 100 at or
// below 100 and at most 705600.
int soundFrequency(int defaultFrequency, float pitch);

// The stereo pan of a horizontal screen position: -0.85 at or left of 0, +0.85 at or right of the
// game window's width, linear between.
float calcSoundPan(float x);

// Plays the sound resource of that id ("name" or "name:section") once, without looping; nothing
// when there is no such sound.
void playSoundById(const std::string& id, float volume, float pan, float pitchFactor);

// playSoundById at volume 1 and pitch 1, panned by the screen position.
void playPannedSound(const std::string& id, float x);

} // namespace Tovan2
