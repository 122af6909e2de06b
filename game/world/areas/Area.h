#pragma once
// A region of the ward's floor: axis-aligned rectangles in level coordinates with an id and a
// centre. Areas never show on screen; the level keeps them by id and maps positions back to them.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/scene/sprite/Sprite.h"

#include <memory>

namespace Tovan2
{
class Factory;
class LuaState;
} // namespace Tovan2

class Grid;

class Area : public Tovan2::Sprite
{
public:
    Area();
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;
    ~Area() override;

    virtual Tovan2::Point_t<float> getCenter() const { return m_center; }
    // Stamps the id into every cell the rectangles cover (clamped to the grid); a rectangle ending
    // on a cell border leaves the cell beyond it. A cell marked twice keeps the last id.
    virtual void markGrid(Grid& grid);
    virtual bool containsPoint(const Tovan2::Point_t<float>& point)
    {
        return containsPoint(point.x, point.y);
    }
    // Left and top edges belong to a rectangle, right and bottom edges do not.
    virtual bool containsPoint(float x, float y);
    virtual void setCenter(float x, float y) { m_center = Tovan2::Point_t<float>(x, y); }

    // The sprite's keys, then "areas" (appended to the rectangles held) and "center" (else the
    // middle of the rectangles' bounds).
    void set(const Tovan2::LuaVar& description) override;
    // An area never shows.
    void draw(Tovan2::Graphics& graphics) override;

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    const Tovan2::ROVodiru<Tovan2::Rectangle_t<float>>& getRectangles() const { return m_rectangles; }
    void addRectangle(const Tovan2::Rectangle_t<float>& rect);

    // The class "Area" on "Sprite" (registered first when missing) with "id", "name", "center".
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    void centerOnBounds();

    int m_id = 0;
    Tovan2::Point_t<float> m_center{-1.0f, -1.0f};
    Tovan2::ROVodiru<Tovan2::Rectangle_t<float>> m_rectangles;
};
