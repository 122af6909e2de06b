#pragma once
// What a scene node hands the drawing context, without a scene: drawing settings, a position and
// a quad at its origin.
#include "engine/core/geometry/Quad.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/graphics/GraphicsSettings.h"

#include <memory>

namespace testsupport
{

class TestSprite : public Tovan2::GraphicsSettings
{
public:
    TestSprite(float x, float y, float width, float height)
        : quad(std::make_shared<Tovan2::Quad>(Tovan2::Rectangle_t<float>(0.0f, 0.0f, width, height))), m_x(x),
          m_y(y)
    {
    }

    float getX() const override { return m_x; }
    float getY() const override { return m_y; }
    void moveTo(float x, float y)
    {
        m_x = x;
        m_y = y;
        markDirty();
    }
    void drawInto(Tovan2::Graphics& graphics)
    {
        graphics.setSprite(*this, quad);
        graphics.draw();
    }

    std::shared_ptr<Tovan2::Quad> quad;

private:
    float m_x;
    float m_y;
};

} // namespace testsupport
