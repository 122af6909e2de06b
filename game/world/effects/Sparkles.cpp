/*
 * Scatters short sparkles over the opaque pixels of a sprite's picture. addSparkles works out from
 * a Lua density and the sprite's area how many spots to try, picks them at random and hands those
 * on solid pixels to addSparkle, with start delays that climb through the spread time. addSparkle
 * makes a child sprite and queues its wait, its animation and its removal on the current scene.
 * Without an engine, picture data or a scene the sprite stays as it was.
 */
#include "game/world/effects/Sparkles.h"

#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/LogFault.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/Lockable.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

constexpr const char* kSparkleImage = "SPARKLE_MEDIUM";
constexpr const char* kSparkleSection = "default";
constexpr const char* kDensityGlobal = "sparkles_per_pixel";
// Start delays run from 0 to just below this. It also divides INT32_MAX in the cap of addSparkles,
// so a longer spread lowers the number of spots allowed.
constexpr int kSpreadMs = 4500;
constexpr int kSparkleFrameMs = 100;
// Only pixels at least this opaque get a sparkle.
constexpr uint32_t kSolidAlpha = 128;

// Read from Lua on each call, so a changed global counts from the next addSparkles on. Without an
// engine, a Lua state or a numeric value the density is 0, which yields no sparkles.
double sparkleDensity()
{
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    Tovan2::LuaState* lua = engine ? engine->getLuaState() : nullptr;
    if (!lua)
        return 0.0;
    Tovan2::LuaVar density = lua->getGlobal(kDensityGlobal);
    return density.isNumber() ? density.toNumber() : 0.0;
}

std::shared_ptr<Tovan2::Image> sparkleImage()
{
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = engine ? engine->getResources() : nullptr;
    if (!resources)
        return nullptr;
    auto picture = resources->getContentAs<Tovan2::ResourceImage>(kSparkleImage, kSparkleSection);
    return picture ? picture->getImage() : nullptr;
}

} // namespace

void addSparkles(Tovan2::Sprite* sprite)
{
    if (!sprite)
        return;
    std::shared_ptr<Tovan2::Image> image = sprite->getImage();
    std::shared_ptr<Tovan2::ImageFrame> frame = image ? image->getFirstFrame() : nullptr;
    std::shared_ptr<Tovan2::ImageData> data = frame ? frame->getImageData() : nullptr;
    if (!data)
        return;
    // Only read: a picture that someone else holds locked for reading still sparkles.
    Tovan2::ScopedLock lock(*data, Tovan2::Lockable::LOCK_READ);
    if (!lock.locked())
        return;
    const float width = sprite->getWidth();
    const float height = sprite->getHeight();
    // Counted in double so that a large picture cannot overflow before the cap below.
    const double wanted = std::trunc(sparkleDensity() * width * height);
    // The cap, 477218 spots, keeps i * kSpreadMs below within an int. A negative or NaN density
    // fails the test and gives 0. A density of 0.01 on a 100 x 60 sprite gives 60 spots, starting
    // 75 ms apart from 0 to 4425.
    const int count = wanted > 0.0 ? static_cast<int>(std::min(wanted, double(INT32_MAX / kSpreadMs))) : 0;
    std::shared_ptr<Tovan2::Random> random = Tovan2::getRandom();
    // At least 1, so that a sprite narrower or lower than one pixel still gives the random pick a
    // range.
    const int spanX = static_cast<int>(std::max(1.0f, width));
    const int spanY = static_cast<int>(std::max(1.0f, height));
    for (int i = 0; i < count; ++i)
    {
        const int x = random->nextInt(0, spanX);
        const int y = random->nextInt(0, spanY);
        const uint32_t* pixel = frame->getPixelAddress(x, y);
        // The top byte is the alpha. A spot that fails is not tried again and its delay goes
        // unused, so a half transparent picture gets about half the count. Subtracting the anchor
        // turns picture coordinates into the sprite's space: pixel 30 with the anchor at 50
        // becomes -20.
        if (pixel && (*pixel >> 24) >= kSolidAlpha)
            addSparkle(sprite, static_cast<float>(x) - sprite->getAnchor().x,
                       static_cast<float>(y) - sprite->getAnchor().y, i * kSpreadMs / count);
    }
}

void addSparkle(Tovan2::Sprite* sprite, float x, float y, int delayMs)
{
    if (!sprite)
        return;
    std::shared_ptr<Tovan2::Image> image = sparkleImage();
    if (!image)
    {
        Tovan2::logFault("No image \"%s\" in section \"%s\": no sparkle is shown\n", kSparkleImage,
                         kSparkleSection);
        return;
    }
    // Without a scene to run in, nothing would ever take the sparkle away again.
    std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup("");
    if (!group)
        return;
    Tovan2::SmartPtr<Tovan2::Sprite> sparkle(new Tovan2::Sprite(x, y, image));
    sparkle->setAnchor(Tovan2::AnchorPoint::Center);
    sparkle->setColor(Tovan2::Color::WHITE);
    const int direction = Tovan2::getRandom()->nextInt(0, 2) == 0 ? Tovan2::ModifierFrame::Forward
                                                                  : Tovan2::ModifierFrame::Backward;
    auto frames = std::make_shared<Tovan2::ModifierFrame>(kSparkleFrameMs, 1, direction, false);
    // The constructor is not given the sprite, unlike the two makers below, so the client is set
    // by hand.
    frames->setClient(sparkle.get());
    // The order matters: wait, play the frames, then mark the sparkle obsolete so that it goes.
    group->add(Tovan2::makeDelayModifier(sparkle.get(), delayMs))
        ->add(frames)
        ->add(Tovan2::makeObsoleteModifier(sparkle.get()));
    sprite->addChild(sparkle.get());
}
