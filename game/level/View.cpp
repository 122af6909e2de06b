/*
 * Turns a world point into an offset for the world's layers: screen position is offset plus scale
 * times world position. setCenter() works out that offset from the viewport's middle, limits it by
 * the current level's bounds and gives it to the layers through moveNodes(). clampCenter() applies
 * the same limit in world units, for the centre that is remembered. Both take the scale from the
 * first node added, so the order of addNode() calls matters.
 */
#include "game/level/View.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/level/Level.h"

namespace
{

// Lower limit first: with limits crossed (bounds narrower than the viewport) a value not above the
// lower one takes it, any other value the upper one.
float clampLowerFirst(float value, float lower, float upper)
{
    if (value <= lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}

} // namespace

View::View()
{
    setLuaClass("View");
}

View::~View() = default;

void View::set(const Tovan2::LuaVar& description)
{
    GameNode::set(description);
    Tovan2::LuaVar viewport = description["viewport"];
    // Without the key the viewport set before stays in force.
    if (!viewport.isNil())
        viewport.readRectangle(m_viewport);
}

void View::worldScale(float& scaleX, float& scaleY) const
{
    // Set before any return, so that clampCenter() can divide by the scale even when there is no
    // sprite to ask.
    scaleX = 1.0f;
    scaleY = 1.0f;
    if (m_nodes.empty())
        return;
    Tovan2::SmartPtr<Tovan2::GameNode> first = m_nodes.front().lock();
    if (auto* sprite = dynamic_cast<Tovan2::Sprite*>(first.get()))
    {
        scaleX = sprite->getScaleX();
        scaleY = sprite->getScaleY();
    }
}

Tovan2::Point_t<float> View::clampCenter(Tovan2::Point_t<float> point)
{
    Level* level = Level::getCurrent();
    if (!level)
        return point;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    worldScale(scaleX, scaleY);
    const Tovan2::Rectangle_t<float> bounds = level->presentation().getBounds();
    // Half the viewport in world units. A viewport 800 wide at scale 2 shows 400 units, so half is
    // 200, and within bounds from 0 to 1000 the centre may lie from 200 to 800.
    const float halfX = m_viewport.width * 0.5f / scaleX;
    const float halfY = m_viewport.height * 0.5f / scaleY;
    point.x = clampLowerFirst(point.x, bounds.x + halfX, bounds.x + bounds.width - halfX);
    point.y = clampLowerFirst(point.y, bounds.y + halfY, bounds.y + bounds.height - halfY);
    return point;
}

void View::setCenter(float x, float y)
{
    m_center = clampCenter(Tovan2::Point_t<float>(x, y));
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    worldScale(scaleX, scaleY);
    const Tovan2::Rectangle_t<float>& v = m_viewport;
    // The offsets follow the point asked for; the clamp below keeps the bounds covering the viewport.
    float offsetX = v.x + v.width * 0.5f - scaleX * x;
    float offsetY = v.y + v.height * 0.5f - scaleY * y;
    if (Level* level = Level::getCurrent())
    {
        const Tovan2::Rectangle_t<float> b = level->presentation().getBounds();
        // The upper limit puts the bounds' left edge on the viewport's left edge, the lower one
        // their right edges together. With a viewport from 0 to 800, scale 2 and bounds from 0 to
        // 1000, the offset may run from -1200 to 0; asking for x = 100 gives 400 - 200 = 200,
        // which is cut to 0 and shows the world centred on 200, as m_center says.
        offsetX = clampLowerFirst(offsetX, v.x + v.width - scaleX * (b.x + b.width), v.x - scaleX * b.x);
        offsetY = clampLowerFirst(offsetY, v.y + v.height - scaleY * (b.y + b.height), v.y - scaleY * b.y);
    }
    moveNodes(offsetX, offsetY);
}

void View::moveNodes(float x, float y)
{
    for (const Tovan2::WeakRef<Tovan2::GameNode>& node : m_nodes)
    {
        if (Tovan2::SmartPtr<Tovan2::GameNode> alive = node.lock())
            alive->setLocation(x, y);
    }
}

void View::addNode(Tovan2::GameNode* node)
{
    if (node)
        m_nodes.emplace_back(node);
}

void View::registerLuaClass(Tovan2::LuaState& host)
{
    // The base must be there first, because the new class names it as its parent.
    if (!Tovan2::hasLuaClass(host, "GameNode"))
        Tovan2::GameNode::registerLuaClass(host);
    Tovan2::createCppClass(host, "View", "GameNode");
}

std::shared_ptr<Tovan2::Factory> View::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<View>>();
}
