#pragma once
// A sprite that reveals an image gradually: a grey-level mask gives each pixel a level from 0 to
// 255, and as the progress runs from 0 to 1 the pixels whose level lies between the minimum and
// the progress (both scaled to 0 … 255) show, in the order the mask's grey levels draw. The clocks
// and the level's reveals use it.
//
// The sprite draws a working image: a copy of the source in which hidden pixels keep their colour
// with alpha 0. It is rebuilt before a draw, only when the progress reached another level.
#include "engine/scene/sprite/Sprite.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace Tovan2
{
class Factory;
class LuaState;
class Mask;
} // namespace Tovan2

class ThresholdSprite : public Tovan2::Sprite
{
public:
    explicit ThresholdSprite(float minProgress = 0.0f);
    ThresholdSprite(const ThresholdSprite&) = delete;
    ThresholdSprite& operator=(const ThresholdSprite&) = delete;
    ~ThresholdSprite() override;

    // The sprite's keys, then the description copied into the Lua table (the properties apply).
    void set(const Tovan2::LuaVar& description) override;
    // Rebuilds the working image when the progress reached another level, then draws it.
    void draw(Tovan2::Graphics& graphics) override;

    // The image to reveal. A new one gets a working image of its first frame's size, which the
    // sprite shows; the same one again changes nothing.
    void setImage(const std::shared_ptr<Tovan2::Image>& image) override;
    // The grey levels that order the reveal; shows at the next rebuild.
    void setMask(const std::shared_ptr<Tovan2::Mask>& mask) { m_mask = mask; }
    // Kept within 0 … 1; a value that is no number counts as 1.
    void setProgress(float progress);
    float getProgress() const { return m_progress; }
    float getMinProgress() const { return m_minProgress; }
    // The lower level; shows at the next rebuild.
    void setMinProgress(float minProgress);
    // The flags show at the next rebuild.
    void setInverse(bool inverse) { m_inverse = inverse; }
    bool isInverse() const { return m_inverse; }
    void setCanShowWhite(bool show) { m_canShowWhite = show; }
    void setCanShowBlack(bool show) { m_canShowBlack = show; }

    const std::shared_ptr<Tovan2::Image>& getSource() const { return m_source; }
    // The upper level of the last rebuild.
    int32_t getLastThreshold() const { return m_lastThreshold; }

    // The class "ThresholdSprite" on "Sprite" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static void registerLuaMembers(const Tovan2::LuaVar& spriteClass);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // Copies the source into the working image, pixels outside lo … hi with alpha 0.
    void rebuild(int32_t lo, int32_t hi);
    bool isShown(int value, int32_t lo, int32_t hi) const;

    int32_t m_lastThreshold = -1;
    float m_progress = 0.0f;
    float m_minProgress;
    std::shared_ptr<Tovan2::Mask> m_mask;
    std::shared_ptr<Tovan2::Image> m_source;
    bool m_dirty = false;
    bool m_inverse = false;
    bool m_canShowWhite = true;
    bool m_canShowBlack = false;
};
