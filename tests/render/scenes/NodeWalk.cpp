/*
 * Draws a node and then its children recursively, leaving the context's clip and transform stacks
 * as it found them.
 */
#include "tests/render/scenes/NodeWalk.h"

#include "engine/core/node/GameNode.h"
#include "engine/render/clip/Fans.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/graphics/GraphicsSettings.h"

namespace renderscenes
{

void drawNodeTree(Tovan2::GameNode& node, Tovan2::Graphics& graphics)
{
    using namespace Tovan2;
    if (!node.isVisible() || node.isObsolete())
        return;
    const std::shared_ptr<ClipRegion> clip = node.getClipRegion();
    // Pushed before the node's own transform, so the clip is placed by the parent's.
    if (clip)
        graphics.pushClip(*clip);
    node.draw(graphics);
    if (node.firstChild())
    {
        auto* settings = dynamic_cast<GraphicsSettings*>(&node);
        bool pushed = false;
        if (settings && settings->hasFlag(GraphicsSettings::TransformChildren) && settings->hasTransform())
        {
            // The matrix is brought up to date before it is read, as the node may have changed
            // since.
            settings->updateMatrix();
            graphics.pushTransform(settings->getMatrix());
            pushed = true;
        }
        else if (!settings && (node.getX() != 0.0f || node.getY() != 0.0f))
        {
            graphics.pushTranslation(node.getX(), node.getY());
            pushed = true;
        }
        for (GameNode* child = node.firstChild(); child; child = child->getSibling())
            drawNodeTree(*child, graphics);
        // Undone only if pushed, and before the clip, in the reverse order of the pushes.
        if (pushed)
            graphics.popTransform();
    }
    if (clip)
        graphics.popClip();
}

} // namespace renderscenes
