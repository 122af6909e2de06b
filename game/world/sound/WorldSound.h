#pragma once
// The sounds of the ward's world at screen positions. The engine plays a sound resource by id and
// pans by screen x already; the world classes call these under their plain names.
#include "engine/media/sound/SoundValues.h"

// The stereo pan of a screen x: −0.85 at the left edge and beyond, +0.85 at the right.
using Tovan2::calcSoundPan;
// Plays the sound resource once; an id without a sound resource does nothing.
using Tovan2::playSoundById;
// playSoundById at volume 1 and pitch 1, panned by the screen x.
using Tovan2::playPannedSound;
