// The world sprite's animations: image names from animation names, the search for the most
// specific image the level has, playing, the frame advance and the end of an animation.
#include "engine/core/context/Services.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/render/images/Image.h"
#include "engine/scene/sprite/ImageByName.h"
#include "game/world/context/LevelServices.h"
#include "game/world/sprite/SpriteExt.h"

#include <algorithm>
#include <vector>

namespace
{

std::string replaced(std::string text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// Empty parts are dropped: "A##B#" gives "A" and "B", and an empty name gives no parts. When no
// further "#" is found, end becomes the size and start moves past it, which ends the loop.
std::vector<std::string> splitParts(const std::string& name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size())
    {
        const size_t end = std::min(name.find('#', start), name.size());
        if (end > start)
            parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Replaces the first `from` by `to`; false when there is none.
bool replaceFirst(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos)
        return false;
    text.replace(at, from.size(), to);
    return true;
}

} // namespace

std::string SpriteExt::getLookupSection()
{
    if (!m_defaultSection.empty())
        return m_defaultSection;
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    return level ? level->getPlayerLevelName() : std::string();
}

bool SpriteExt::imageExists(const std::string& name)
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    // Without the service or a current level every name counts as missing, so playAnimationByName
    // then leaves the sprite as it is.
    return level && level->hasCurrentLevel() && level->hasResourceEntry(getLookupSection(), name);
}

void SpriteExt::setBaseAnimation(const std::string& name)
{
    // The comparison goes through the virtual getter, so a subclass that computes its base name
    // decides what counts as a change. After a change the default animation is played, not the
    // current one, with the cycles that are left.
    if (name == getBaseAnimation())
        return;
    m_baseAnimation = name;
    playAnimationByName(m_defaultAnimation, m_cycles, -1, -1);
}

// With the base "HERO", "WALK#LEFT" becomes "HERO#WALK#LEFT", while an empty name or "HERO" itself
// gives "HERO". Without a base the animation name stands alone.
std::string SpriteExt::calcImageName(const std::string& animation)
{
    const std::string base = getBaseAnimation();
    if (animation.empty() || animation == base)
        return base;
    if (!base.empty())
        return base + "#" + animation;
    return animation;
}

// Tries the exact name, then the name with underscores, then every order of the parts, shortened
// from the end until the level lists it. For "HERO#WALK#LEFT" with base "HERO" and only "HERO" and
// "HERO_LEFT" listed, the order LEFT, WALK shortens to "HERO_LEFT", which beats the bare "HERO"
// found from the other order.
std::string SpriteExt::resolveImageName(const std::string& imageName)
{
    if (imageExists(imageName))
        return imageName;
    const std::string fallback = replaced(imageName, '#', '_');
    if (imageExists(fallback))
        return fallback;

    std::vector<std::string> parts = splitParts(imageName);
    const std::string base = getBaseAnimation();
    std::string beginning;
    if (!parts.empty() && parts.front() == base)
    {
        parts.erase(parts.begin());
        beginning = base;
    }
    // next_permutation runs upwards to the last order and then stops, so it must start from the
    // sorted one or earlier orders would be missed. The count grows steeply: four different parts
    // already give 24 orders.
    std::sort(parts.begin(), parts.end());
    std::string best;
    int bestCount = -1;
    do
    {
        // Without the base in front the parts alone are joined: no name starts with "_".
        std::string candidate = beginning;
        for (const std::string& part : parts)
            candidate += candidate.empty() ? part : "_" + part;
        bool exists = imageExists(candidate);
        while (!exists)
        {
            const size_t cut = candidate.rfind('_');
            if (cut == std::string::npos)
                break;
            candidate.erase(cut);
            exists = imageExists(candidate);
        }
        if (exists && candidate != best)
        {
            // The number of underscores measures how specific a name is. On a tie the first one
            // found stays, which is the one from the alphabetically earlier order. Starting at -1
            // lets a name without underscores win when nothing better exists.
            const int count = static_cast<int>(std::count(candidate.begin(), candidate.end(), '_'));
            if (count > bestCount)
            {
                best = candidate;
                bestCount = count;
            }
        }
    } while (std::next_permutation(parts.begin(), parts.end()));
    // The fallback is a name the level does not list, so the caller has to check the result again.
    return bestCount >= 0 ? best : fallback;
}

int SpriteExt::getAnimationFrameTime(const std::string& /*animation*/)
{
    return m_defaultFrameTime;
}

void SpriteExt::playAnimationByName(const std::string& name, int cycles, int whenFinished, int frameTime)
{
    if (m_baseAnimation.empty())
        return;
    // Measured before the image changes, because a new image can move the anchor and the bottom
    // edge. The layer is re-sorted by the difference: from 120 to 135 passes 15.
    const float floorBefore = getWorldFloor();
    std::string imageName = calcImageName(name);
    setFlipHorizontal(false);
    // A mirrored sprite shows the right-hand image flipped: "HERO#LEFT" is looked up as
    // "HERO#RIGHT". The "_" form is tried only when the "#" form is not found.
    if (m_mirrorLeft &&
        (replaceFirst(imageName, "#LEFT", "#RIGHT") || replaceFirst(imageName, "_LEFT", "_RIGHT")))
        setFlipHorizontal(true);
    imageName = resolveImageName(imageName);
    if (!imageExists(imageName))
        return;
    if (frameTime < 0)
        frameTime = getAnimationFrameTime(name);
    // A still image needs no frame time, but a cycling one could never advance without it.
    if (frameTime <= 0 && cycles != 0)
        return;
    // Stored before the test for an unchanged animation, so asking for the running animation again
    // can still change how it ends.
    if (whenFinished != -1)
        m_whenFinished = whenFinished;
    // An unchanged request does not restart the frames. The cycles are compared with those left: a
    // call with 3 while 2 remain starts over.
    if (imageName == m_currentImageName && cycles == m_cycles && frameTime == m_currentFrameTime &&
        m_defaultSection == m_currentSection)
        return;
    std::shared_ptr<Tovan2::Image> image = Tovan2::findImageByName(imageName, getLookupSection());
    if (!image)
    {
        // The level lists a name its resources do not hold: the sprite keeps what it shows.
        Tovan2::logFault("SpriteExt \"%s\": the image \"%s\" in \"%s\" is missing\n",
                         Tovan2::logName(getName()).c_str(), Tovan2::logName(imageName).c_str(),
                         Tovan2::logName(getLookupSection()).c_str());
        return;
    }
    m_currentAnimation = name;
    m_currentImageName = imageName;
    m_currentSection = m_defaultSection;
    m_cycles = cycles;
    setImage(image);
    m_currentFrameTime = frameTime;
    m_frameElapsed = 0;
    setFrame(0);

    // The order matters: the anchor comes first, as the place, the floor and the shadow depend on
    // it. The floor is measured again only once the sprite stands in its new place.
    updateAnchor();
    applyWorldPosition();
    updateGridLocks();
    resortInLayer(getWorldFloor() - floorBefore);
    updateShadow();
    updateMask();
    updateOverheadPosition();
    onPositionChanged();
}

void SpriteExt::replayCurrentAnimation()
{
    playAnimationByName(m_currentAnimation, m_cycles, -1, -1);
}

// A single-frame image with negative cycles does not count as endless, so finishCycleAnimation can
// still end it.
bool SpriteExt::isInfiniteAnimation() const
{
    return m_cycles < 0 && getImage() && getImage()->getFrameCount() > 1;
}

void SpriteExt::tick(int ms)
{
    advanceFrames(ms);
    if (m_overhead)
    {
        iLevelServices* level = Tovan2::findService<iLevelServices>();
        m_overhead->setAlpha(level ? level->getOverheadAlpha() : 1.0f);
    }
}

// The tick's time is added after the loop, so it counts from the next call on. With a frame time
// of 50 and ticks of 30, the third call finds 60, moves one frame and leaves 10 + 30 = 40.
void SpriteExt::advanceFrames(int ms)
{
    if (m_cycles == 0)
        return;
    // A frame time set to 0 or less while cycling would never be used up: the frame stands.
    if (m_currentFrameTime <= 0)
        return;
    while (m_frameElapsed >= m_currentFrameTime)
    {
        m_frameElapsed -= m_currentFrameTime;
        const int current = getFrame();
        const int count = getImage() ? std::max(getImage()->getFrameCount(), 1) : 1;
        setFrame((current + 1) % count);
        // A cycle ends when the last frame wraps round: with 4 frames, leaving frame 3 shows frame
        // 0 and takes one cycle off. Negative cycles are not counted down.
        if (m_cycles > 0 && current + 1 >= count)
        {
            --m_cycles;
            if (m_cycles == 0)
            {
                finishCycleAnimation();
                break;
            }
        }
    }
    m_frameElapsed += ms;
}

void SpriteExt::finishCycleAnimation()
{
    if (isInfiniteAnimation())
        return;
    m_cycles = 0;
    switch (m_whenFinished)
    {
    case FinishRewind:
        setFrame(0);
        break;
    // The default animation is played with 0 cycles, so it shows as a still image. If it is the
    // one that just ended, the frame is left alone.
    case FinishDefault:
        if (m_currentAnimation != m_defaultAnimation)
            playAnimationByName(m_defaultAnimation, 0, -1, -1);
        break;
    case FinishStay:
        // Undoes the wrap to frame 0 that advanceFrames has just made: an image of 4 frames ends
        // on frame 3.
        setFrame(getImage() ? std::max(getImage()->getFrameCount() - 1, 0) : 0);
        break;
    default:
        break;
    }
}
