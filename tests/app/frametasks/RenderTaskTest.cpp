// The render task: the tree drawn into the recording renderer in tree order, hidden and obsolete
// subtrees left out, clip regions over a node and its subtree, what parents push for their
// children, and frames whose device was lost.
#include "tests/app/frametasks/FrameTaskSupport.h"

#include "engine/render/renderer/null/NullBuffers.h"

#include <algorithm>

namespace FrameTasks
{
namespace
{

// The red byte tells the patches apart in the recorded vertices.
Color tagColor(int red)
{
    // The tag is divided by 255 because colours hold floats from 0 to 1, so tag 10 becomes 10/255
    // and comes back as byte 10 in the vertex. A tag must lie between 0 and 255.
    return Color(red / 255.0f, 1.0f, 1.0f);
}

int redOf(const BufferVertex& vertex)
{
    // Red sits in bits 16 to 23 of the packed vertex colour.
    return static_cast<int>((vertex.color >> 16) & 0xFF);
}

// Two records are read back here: the renderer's calls show what reached the buffers, and the log
// shows which nodes were asked to draw and at what stack depths.
class RenderTaskTest : public FrameTaskTest
{
protected:
    // The red bytes of the drawn vertices in drawing order, each run of equal ones once.
    std::vector<int> drawnTags() const
    {
        std::vector<int> tags;
        // The vertices of one patch collapse into a single tag. Two neighbouring patches with the
        // same tag would merge too, so each patch in a test gets its own.
        for (const RecordedCall& call : renderer()->getCalls())
            for (const BufferVertex& vertex : call.vertices)
                if (tags.empty() || tags.back() != redOf(vertex))
                    tags.push_back(redOf(vertex));
        return tags;
    }

    // The bounds of the vertices of one tag.
    Rectangle_t<float> boundsOf(int tag) const
    {
        // The limits start inverted so that the first matching vertex replaces all four. A tag
        // that was never drawn yields a width and height of about -2e9, so check drawnTags()
        // first.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const RecordedCall& call : renderer()->getCalls())
            for (const BufferVertex& vertex : call.vertices)
                if (redOf(vertex) == tag)
                {
                    left = std::min(left, vertex.x);
                    top = std::min(top, vertex.y);
                    right = std::max(right, vertex.x);
                    bottom = std::max(bottom, vertex.y);
                }
        return Rectangle_t<float>(left, top, right - left, bottom - top);
    }

    PatchNode* tagged(const std::string& name, GameNode* parent, float width, float height, int tag)
    {
        PatchNode* patch = addPatch(name, parent, width, height);
        patch->setColor(tagColor(tag));
        return patch;
    }

    // The draw entry of the named node in the log; empty when it was not drawn.
    std::string entryOf(const std::string& name)
    {
        // The bracket in the comparison skips tick entries, which have none, and longer names that
        // begin the same way. The first match wins, so an older frame's entry would hide a newer
        // one unless the log is cleared.
        for (const std::string& entry : log)
            if (entry.compare(0, name.size() + 1, name + "[") == 0)
                return entry;
        return std::string();
    }
};

TEST_F(RenderTaskTest, DrawsVisibleNodesInTreeOrderAndClipsWholeSubtrees)
{
    FrameNode* ward = add("ward", root());
    ward->setLocation(100.0f, 50.0f);
    PatchNode* bed = tagged("bed", ward, 10.0f, 10.0f, 10);
    bed->setLocation(10.0f, 0.0f);
    tagged("pillow", bed, 4.0f, 4.0f, 20)->setLocation(1.0f, 1.0f);
    FrameNode* hidden = add("hidden", ward);
    // The lamp below stays visible itself; it must go missing because its parent is hidden.
    hidden->setVisible(false);
    tagged("lamp", hidden, 5.0f, 5.0f, 30);
    tagged("gone", ward, 5.0f, 5.0f, 40)->setObsolete(true);
    FrameNode* screen = add("screen", root());
    screen->setClipRect(0.0f, 0.0f, 300.0f, 200.0f);
    tagged("poster", screen, 500.0f, 500.0f, 50)->setLocation(250.0f, 150.0f);
    FrameNode* still = add("still", screen);
    // Both offsets are under a thousandth of a unit, too small to be pushed as a transform, so the
    // badge is expected at depth 0.
    still->setLocation(0.0005f, -0.0009f);
    tagged("badge", still, 5.0f, 5.0f, 60);
    log.clear();

    // Running the task alone keeps tick entries out of the log and no purge takes place, so "gone"
    // is still linked and the drawing itself has to leave it out.
    TaskRender& task = *app->getRenderTask();
    task.update(16);

    // A node's own offset shows up in its children's depth, not its own: ward reports t=0, bed t=1
    // and pillow t=2. A clip region is different, as the screen already reports its own.
    EXPECT_EQ(joined(log), "ward[t=0;c=0] bed[t=1;c=0] pillow[t=2;c=0] screen[clip=0,0,300,200;t=0;c=0] "
                           "poster[clip=0,0,300,200;t=0;c=0] still[clip=0,0,300,200;t=0;c=0] "
                           "badge[clip=0,0,300,200;t=0;c=0]");
    EXPECT_EQ(drawnTags(), (std::vector<int>{10, 20, 50, 60}));
    // Each patch where its ancestors put it; the poster cut to the screen's region.
    const Rectangle_t<float> bedBox = boundsOf(10);
    const Rectangle_t<float> pillowBox = boundsOf(20);
    const Rectangle_t<float> posterBox = boundsOf(50);
    // Any offset shared by both boxes cancels out in a difference, so this is compared closely,
    // while absolute positions get half a unit of room. Bed is expected at 100 + 10 = 110.
    EXPECT_FLOAT_EQ(pillowBox.x - bedBox.x, 1.0f);
    EXPECT_FLOAT_EQ(pillowBox.width, 4.0f);
    EXPECT_NEAR(bedBox.x, 110.0f, 0.5f);
    EXPECT_NEAR(bedBox.y, 50.0f, 0.5f);
    // The poster starts at 250,150 and the region ends at 300,200, which leaves 50 × 50 of its 500
    // × 500.
    EXPECT_FLOAT_EQ(posterBox.width, 50.0f);
    EXPECT_FLOAT_EQ(posterBox.height, 50.0f);
    EXPECT_NEAR(posterBox.x, 250.0f, 0.5f);

    EXPECT_EQ(renderer()->getPresentCount(), 1);
    Graphics& graphics = *renderer()->getMainContext();
    // Every push must have been popped by now. The clip stack rests at depth 1, its base entry,
    // and the other two at 0.
    EXPECT_EQ(graphics.getClipDepth(), 1);
    EXPECT_EQ(graphics.getTransformDepth(), 0);
    EXPECT_EQ(graphics.getColorDepth(), 0);
}

// Each case builds one parent with one child, runs a frame and reads the child's stack depths and
// final colour. A push that would change nothing is expected to be left out.
TEST_F(RenderTaskTest, WhatANodeHandsItsChildren)
{
    struct Case
    {
        const char* name;
        // Scale, flags and colour apply to drawable parents; a plain node uses x alone.
        bool drawable;
        float x;
        float scale;
        uint32_t flags;
        Color color;
        const char* childEntry;
        Color childColor;
    };
    const uint32_t kAlpha = GraphicsSettings::AlphaChildren;
    const uint32_t kColor = GraphicsSettings::ColorChildren;
    const uint32_t kTransform = GraphicsSettings::TransformChildren;
    const uint32_t kBase = GraphicsSettings::UseAlpha;
    const Color white;
    const Color tint(0.5f, 0.25f, 1.0f, 0.5f);
    // The flags choose which part of the colour travels. A parent of 0.5 in all four channels with
    // AlphaChildren alone gives the child 1,1,1,0.5, while the tint with ColorChildren alone gives
    // 0.5,0.25,1 at alpha 1.
    const Case cases[] = {
        {"plain node at 0.5 translates", false, 0.5f, 1.0f, 0, white, "child[t=1;c=0]", white},
        {"plain node near the origin does not", false, 0.0009f, 1.0f, 0, white, "child[t=0;c=0]", white},
        {"drawable passes its transform", true, 30.0f, 1.0f, kBase | kTransform | kAlpha, white,
         "child[t=1;c=0]", white},
        {"drawable without a transform pushes none", true, 0.0f, 1.0f, kBase | kTransform | kAlpha, white,
         "child[t=0;c=0]", white},
        {"drawable scaled at the origin passes it", true, 0.0f, 2.0f, kBase | kTransform | kAlpha, white,
         "child[t=1;c=0]", white},
        {"drawable keeping its transform", true, 30.0f, 1.0f, kBase | kAlpha, white, "child[t=0;c=0]", white},
        {"half alpha passed on", true, 0.0f, 1.0f, kBase | kAlpha, Color(0.5f, 0.5f, 0.5f, 0.5f),
         "child[t=0;c=1]", Color(1.0f, 1.0f, 1.0f, 0.5f)},
        {"half alpha kept", true, 0.0f, 1.0f, kBase, Color(1.0f, 1.0f, 1.0f, 0.5f), "child[t=0;c=0]", white},
        {"colour and alpha passed on", true, 0.0f, 1.0f, kBase | kColor | kAlpha, tint, "child[t=0;c=1]",
         tint},
        {"opaque white passes nothing", true, 0.0f, 1.0f, kBase | kColor | kAlpha, white, "child[t=0;c=0]",
         white},
        {"colour without alpha", true, 0.0f, 1.0f, kBase | kColor, tint, "child[t=0;c=1]",
         Color(0.5f, 0.25f, 1.0f, 1.0f)},
        {"white colour without alpha passes nothing", true, 0.0f, 1.0f, kBase | kColor,
         Color(1.0f, 1.0f, 1.0f, 0.5f), "child[t=0;c=0]", white},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameNode* parent = nullptr;
        if (c.drawable)
        {
            PatchNode* patch = addPatch("parent", root(), 10.0f, 10.0f);
            patch->setFlags(c.flags);
            patch->setColorWithAlpha(c.color);
            patch->setScale(c.scale);
            parent = patch;
        }
        else
        {
            parent = add("parent", root());
        }
        parent->setX(c.x);
        PatchNode* child = addPatch("child", parent, 10.0f, 10.0f);
        log.clear();

        frame();

        EXPECT_EQ(entryOf("child"), c.childEntry);
        EXPECT_FLOAT_EQ(child->drawColor.alpha, c.childColor.alpha);
        EXPECT_FLOAT_EQ(child->drawColor.red, c.childColor.red);
        EXPECT_FLOAT_EQ(child->drawColor.green, c.childColor.green);
        EXPECT_FLOAT_EQ(child->drawColor.blue, c.childColor.blue);
        // Without this the previous parent would still be drawn first, and entryOf("child") would
        // find its child instead of the new one.
        GameTree::removeAllChildren(root());
        log.clear();
    }
}

TEST_F(RenderTaskTest, ALostDeviceIsResetBeforeTheFrame)
{
    tagged("patch", root(), 10.0f, 10.0f, 10);
    // The loss is noticed and repaired within the same frame: one reset, then the patch is drawn
    // and presented.
    renderer()->setDeviceLost();

    frame();

    EXPECT_EQ(renderer()->getResetCount(), 1);
    EXPECT_EQ(renderer()->getPresentCount(), 1);
    EXPECT_EQ(drawnTags(), std::vector<int>{10});
}

TEST_F(RenderTaskTest, AFrameWhoseBuffersCannotBeLockedDrawsNothingAndTheNextOneRecovers)
{
    tagged("patch", root(), 10.0f, 10.0f, 10);
    // The failed lock costs this frame its drawing and its present, and marks the device as lost.
    // That mark makes the next frame reset once before it draws.
    renderer()->getVertexBufferNull()->setFailLocks(true);
    log.clear();

    frame();
    EXPECT_EQ(entryOf("patch"), "");
    EXPECT_EQ(renderer()->getPresentCount(), 0);
    EXPECT_TRUE(renderer()->isDeviceLost());

    renderer()->getVertexBufferNull()->setFailLocks(false);
    frame();
    EXPECT_EQ(renderer()->getResetCount(), 1);
    EXPECT_EQ(renderer()->getPresentCount(), 1);
    EXPECT_EQ(entryOf("patch"), "patch[t=0;c=0]");
}

TEST_F(RenderTaskTest, WithoutAMainContextNothingIsDrawn)
{
    add("node", root());
    renderer()->setBackBuffer(nullptr);
    log.clear();

    frame();

    // The tick still ran and left its entry; only the drawing was skipped, before any scene began.
    EXPECT_EQ(joined(log), "node");
    EXPECT_EQ(renderer()->getBeginSceneCount(), 0);
}

TEST_F(RenderTaskTest, ADrawThatUnlinksNodesEndsItsListSafely)
{
    FrameNode* first = add("first", root());
    add("inner", first);
    add("second", root());
    // The callback runs inside first's own draw, after its log entry and before its subtree is
    // drawn, so the list changes in the middle of the walk.
    first->onDraw = [this](FrameNode&, Graphics&) { GameTree::removeAllChildren(root()); };
    WeakRef<GameNode> weakFirst(first);

    app->getRenderTask()->update(16);

    // The unlinked node still draws its subtree; the siblings it released are not reached.
    EXPECT_EQ(joined(log), "first[t=0;c=0] inner[t=0;c=0]");
    // No purge has run, so the node was released by the unlinking and the end of the walk. The raw
    // pointer must not be used after the update.
    EXPECT_FALSE(weakFirst.lock());
}

TEST_F(RenderTaskTest, NodeDrawingTakesATestAndADrawFunction)
{
    FrameNode* shelf = add("shelf", root());
    shelf->setLocation(5.0f, 0.0f);
    add("jar", shelf);
    FrameNode* skip = add("skip", shelf);
    add("hiddenBySkip", skip);
    FrameNode* hidden = add("hidden", shelf);
    hidden->setVisible(false);
    std::string drawn;
    Graphics& graphics = *renderer()->getMainContext();
    // Outside the render task the caller has to open and close the frame itself.
    ASSERT_TRUE(graphics.beginFrame());

    // The given test replaces the usual visibility check, so "hidden" is drawn, while rejecting
    // "skip" also cuts off its child. The nodes' own draw is not called, which leaves the log
    // empty.
    TaskRender::drawNode(
        shelf, graphics, [](GameNode* node) { return node->getName() != "skip"; },
        [&drawn](GameNode* node, Graphics& g)
        { drawn += node->getName() + ":" + std::to_string(g.getTransformDepth()) + " "; });

    graphics.endFrame();
    EXPECT_EQ(drawn, "shelf:0 jar:1 hidden:1 ");
    EXPECT_EQ(joined(log), "");
}

} // namespace
} // namespace FrameTasks
