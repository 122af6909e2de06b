#pragma once
// A hint that waits for a moment when it can be shown.
#include "engine/core/containers/WeakRef.h"

#include <cstdint>

class SpriteExt;

struct HintRequest
{
    int32_t id = 0;
    // The balloon's anchor in screen pixels; both -1 or less centre it.
    float x = 0.0f;
    float y = 0.0f;
    bool onlyOnce = false;
    // The corner that carries the balloon's pointer, 4 picking it by the anchor's quarter.
    int32_t tip = 4;
    // Not held: a waiting hint never keeps its object alive (queued hints have none).
    Tovan2::WeakRef<SpriteExt> target;
    bool showOkButton = true;
};
