#pragma once
// The level's camera. It draws nothing and is in no layer: it holds the screen rectangle the world
// shows in and the world layers it moves, and centring it on a world point moves those layers so
// that the point shows in the middle without ever showing anything outside the level's bounds.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/core/node/GameNode.h"

#include <memory>
#include <vector>

namespace Tovan2
{
class Factory;
class LuaState;
} // namespace Tovan2

class View : public Tovan2::GameNode
{
public:
    View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View() override;

    // The node's keys, then "viewport" as a rectangle.
    void set(const Tovan2::LuaVar& description) override;

    // Centres the view on the world point within the current level's bounds. The first node's
    // scale is the world's; without a current level nothing limits the view.
    void setCenter(float x, float y);
    // The point moved so that a viewport centred there stays inside the level's bounds.
    Tovan2::Point_t<float> clampCenter(Tovan2::Point_t<float> point);
    // Every node of the view to (x, y), in list order.
    void moveNodes(float x, float y);

    // The nodes are their owner's (the level's layers); a node that is gone is skipped.
    void addNode(Tovan2::GameNode* node);
    int getNodeCount() const { return static_cast<int>(m_nodes.size()); }

    const Tovan2::Rectangle_t<float>& getViewport() const { return m_viewport; }
    void setViewport(const Tovan2::Rectangle_t<float>& viewport) { m_viewport = viewport; }
    Tovan2::Point_t<float> getCenter() const { return m_center; }

    // The class "View" on "GameNode" (registered first when missing); it adds no member.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // The first node's horizontal and vertical scale; 1 when it is gone or no sprite.
    void worldScale(float& scaleX, float& scaleY) const;

    std::vector<Tovan2::WeakRef<Tovan2::GameNode>> m_nodes;
    Tovan2::Rectangle_t<float> m_viewport;
    Tovan2::Point_t<float> m_center;
};
