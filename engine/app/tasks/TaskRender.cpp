#include "engine/app/tasks/TaskRender.h"

#include "engine/render/graphics/Graphics.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/render/renderer/Renderer.h"

#include <cmath>
#include <memory>

namespace Tovan2
{

namespace
{

// Translations this close to zero count as none.
constexpr float kNoTranslation = 0.001f;

bool isDrawn(GameNode* node)
{
    return node->isVisible() && !node->isObsolete();
}

bool isOpaqueWhite(const Color& color)
{
    return color.alpha == 1.0f && color.red == 1.0f && color.green == 1.0f && color.blue == 1.0f;
}

// What a node hands on to its children. True when a transform was pushed.
bool pushChildTransform(GameNode* node, GraphicsSettings* settings, Graphics& graphics)
{
    if (settings)
    {
        if (!settings->hasFlag(GraphicsSettings::TransformChildren) || !settings->hasTransform())
            return false;
        settings->updateMatrix();
        graphics.pushTransform(settings->getMatrix());
        return true;
    }
    const float x = node->getX();
    const float y = node->getY();
    if (std::fabs(x) <= kNoTranslation && std::fabs(y) <= kNoTranslation)
        return false;
    graphics.pushTranslation(x, y);
    return true;
}

// True when a colour was pushed; plain nodes have none to pass on.
bool pushChildColor(GraphicsSettings* settings, Graphics& graphics)
{
    if (!settings)
        return false;
    const bool colorChildren = settings->hasFlag(GraphicsSettings::ColorChildren);
    const bool alphaChildren = settings->hasFlag(GraphicsSettings::AlphaChildren);
    const Color& color = settings->getColor();
    if (!colorChildren && alphaChildren)
    {
        if (color.alpha == 1.0f)
            return false;
        graphics.pushAlpha(color.alpha);
        return true;
    }
    if (colorChildren && alphaChildren)
    {
        if (isOpaqueWhite(color))
            return false;
        graphics.pushColor(color);
        return true;
    }
    if (colorChildren)
    {
        if (color.red == 1.0f && color.green == 1.0f && color.blue == 1.0f)
            return false;
        graphics.pushColorRGB(color.red, color.green, color.blue);
        return true;
    }
    return false;
}

} // namespace

TaskRender::TaskRender(Renderer* renderer, const SmartPtr<GameTree>& gameTree)
    : m_gameTree(gameTree), m_renderer(renderer)
{
}

TaskRender::~TaskRender() = default;

void TaskRender::update(int32_t /*ms*/)
{
    Renderer* renderer = m_renderer;
    if (!renderer)
        return;
    if (renderer->isDeviceLost())
        renderer->resetDevice();
    // Taken after the reset, which may have made a new main context.
    const std::shared_ptr<Graphics> graphics = renderer->getMainContext();
    if (!graphics)
        return;
    const SmartPtr<GameTree> gameTree = m_gameTree;
    // A frame whose buffers could not be locked records nothing; ending it only tidies up.
    if (graphics->beginFrame() && gameTree)
        drawNode(gameTree.get(), *graphics);
    if (graphics->endFrame())
        renderer->present();
}

void TaskRender::drawNode(GameNode* node, Graphics& graphics, const NodeTest& test, const NodeDraw& draw)
{
    if (!node || !(test ? test(node) : isDrawn(node)))
        return;
    // A copy: the node may change its region while it draws.
    const std::shared_ptr<ClipRegion> clip = node->getClipRegion();
    if (clip)
        graphics.pushClip(*clip);
    if (draw)
        draw(node, graphics);
    else
        node->draw(graphics);

    if (node->firstChild())
    {
        auto* settings = dynamic_cast<GraphicsSettings*>(node);
        const bool pushedTransform = pushChildTransform(node, settings, graphics);
        const bool pushedColor = pushChildColor(settings, graphics);
        // Each child is held while it draws; a child unlinked by its own drawing ends the list.
        for (SmartPtr<GameNode> child(node->firstChild()); child; child = child->getSibling())
            drawNode(child.get(), graphics, test, draw);
        if (pushedColor)
            graphics.popColor();
        if (pushedTransform)
            graphics.popTransform();
    }
    if (clip)
        graphics.popClip();
}

} // namespace Tovan2
