#pragma once
// The nine-slice painter of dialog backgrounds: the target is cleared to a transparent clear
// colour, the centre is tiled with its image (or filled with the centre colour), the four edges are
// tiled along the sides and the four corners are drawn once at their own size. Borders are the
// edge images' sizes unless the painter is given border widths of its own.
#include "engine/core/geometry/Color.h"
#include "engine/scene/dialog/AbstractPainter.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Tovan2
{

class SharedFactory;

class DialogPainter : public AbstractPainter
{
public:
    // The widths of the border around the centre.
    struct Bounds
    {
        int32_t left = 0;
        int32_t right = 0;
        int32_t top = 0;
        int32_t bottom = 0;

        bool operator==(const Bounds& o) const
        {
            return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
        }
    };

    // Opaque black colours, tiles from their rectangle's top-left corner, no bounds.
    DialogPainter();
    ~DialogPainter() override;

    // The base's keys, then "clearcolor", "centercolor", "centeralpha", "centerimages" and the four
    // "offset…" keys.
    void loadFromProperties(const PropertyNode* node) override;
    // The base's keys, then "clearColor", "centerColor", "centerAlpha", "centerImages" and "bounds"
    // (or the four "offset…" keys of the description itself).
    void loadFromLua(const LuaVar& description) override;
    void paintSoftware(const ImageFrame& frame) override;
    void paintGraphics(Graphics& graphics) override;

    const Color& getCenterColor() const { return m_centerColor; }
    void setCenterColor(const Color& color) { m_centerColor = color; }
    const Color& getClearColor() const { return m_clearColor; }
    void setClearColor(const Color& color) { m_clearColor = color; }
    bool getCenterImages() const { return m_centerImages; }
    void setCenterImages(bool center) { m_centerImages = center; }
    const std::optional<Bounds>& getBounds() const { return m_bounds; }
    void setBounds(const std::optional<Bounds>& bounds) { m_bounds = bounds; }

    // The classes "AbstractPainter" and "DialogPainter".
    static void registerLuaClass(LuaState& host);
    // The shared factory "DialogPainter".
    static std::shared_ptr<SharedFactory> createFactory();

private:
    Color m_centerColor = Color::BLACK;
    Color m_clearColor = Color::BLACK;
    bool m_centerImages = false;
    std::optional<Bounds> m_bounds;
};

} // namespace Tovan2
