#pragma once
// A bald spot on the patient's head in the hair planting game: its picture, the points where hair
// is still to be planted (in the play field's coordinates) and the hairs planted on it.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "game/world/sprite/SpriteExt.h"

#include <memory>

class BaldSpot : public SpriteExt
{
public:
    BaldSpot(float x, float y, std::shared_ptr<Tovan2::Image> image) : SpriteExt(x, y, std::move(image)) {}
    ~BaldSpot() override = default;

    Tovan2::ROVodiru<Tovan2::SmartPtr<SpriteExt>> plantedHairs;
    Tovan2::ROVodiru<Tovan2::Point_t<float>> freePoints;
};
