// Random points of a hit mask, for scripts that scatter things over a shape.
#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/render/masks/Mask.h"
#include "engine/render/masks/MaskData.h"
#include "game/level/Level.h"

namespace
{
// Bounds the search, which would not end on a mask without set pixels. With one pixel in a hundred
// set and even draws, all 1000 tries miss about 4 times in 100,000.
constexpr int kPointInMaskTries = 1000;
} // namespace

Tovan2::LuaVar Level::getPointInMask(const std::string& maskName)
{
    Tovan2::LuaState* host = getLuaTable().getHost();
    // Becomes a table only on a hit, so scripts must test the result before reading x and y.
    Tovan2::LuaVar point(host);
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = engine ? engine->getResources() : nullptr;
    std::shared_ptr<Tovan2::Mask> mask =
        resources ? resources->getContentAs<Tovan2::Mask>(maskName) : nullptr;
    if (!mask || !host)
        return point;
    const int width = mask->getData() ? mask->getData()->getWidth() : 0;
    // The frame's height bounds y, so points are drawn from a single frame's rows.
    const int frameHeight = mask->getFrameHeight();
    std::shared_ptr<Tovan2::Random> random = Tovan2::getRandom();
    for (int attempt = 0; attempt < kPointInMaskTries; ++attempt)
    {
        const int x = random->nextInt(0, width);
        const int y = random->nextInt(0, frameHeight);
        // Drawing again until a set pixel is hit favours no part of the shape, whatever its
        // outline.
        if (mask->getPixel(x, y))
        {
            point.makeTable();
            point["x"] = x;
            point["y"] = y;
            return point;
        }
    }
    return point;
}
