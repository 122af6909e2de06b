// Scripts creating, querying, changing and animating sprites through the class "Sprite", the reports
// of bad calls, and the checks on the image and frame addresses that scripts hand back.
#include "tests/scene/sprite/SpriteTestSupport.h"

#include "engine/core/node/ChildList.h"
#include "engine/render/clip/Fans.h"
#include "tests/support/LuaTruth.h"

#include <lua.hpp>

namespace SpriteTesting
{
namespace
{

// Runs Lua snippets against a live sprite and checks the outcome from both sides: through the C++
// object and through Lua expressions. Setup exposes a root sprite and lets a script create the
// child, so the Lua global s and the member s are one sprite. Calls that must succeed go through
// script(), while calls that must be refused go through reportsError(), usually followed by a
// check that the old state survived. Snippets assign globals, so a name set in one call can be
// used by later calls of the same test.
class SpriteLuaTest : public SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        root = sizedSprite(0, 0, 800, 600);
        expose("root", root);
        // Later tests count on these numbers, such as a left edge of 10 and a size of 100 × 50.
        script("s = root:newChild{class = 'Sprite', name = 's', x = 10, y = 10, width = 100, height = 50}");
        // The cast yields null for a missing child as well as for a node that is no Sprite, so the
        // one assertion below covers both.
        s = dynamic_cast<Sprite*>(root->findChild("s", false));
        ASSERT_NE(s, nullptr);
    }

    // Runs a script that must not report anything.
    void script(const std::string& code)
    {
        // A reported error is recognised by the traceback text in the output. The check does not
        // stop the test, so later lines still run after a failure.
        run(code);
        EXPECT_EQ(lastOutput.find("stack traceback"), std::string::npos) << code << "\n" << lastOutput;
    }

    // The text is put behind "return", so it must be an expression; a statement such as an
    // assignment would not parse.
    double number(const std::string& expression) { return run("return " + expression).toNumber(); }
    std::string text(const std::string& expression) { return run("return " + expression).asStdString(); }
    // Reads as a bool; a failed EXPECT_TRUE or EXPECT_FALSE of it names the expression and its value.
    testsupport::LuaTruth truth(const std::string& expression)
    {
        // Run in a statement of its own, so that lastOutput belongs to this expression when it is
        // handed over; inside one argument list the order of evaluation would be unspecified.
        const auto value = run("return " + expression);
        return testsupport::LuaTruth(value, expression, lastOutput);
    }

    // Makes a light userdata global, as only native code can.
    void setAddress(const char* name, void* address)
    {
        // Setting the global pops the pushed value, which leaves the Lua stack as it was. A null
        // address stays a light userdata and does not become nil.
        lua_pushlightuserdata(L, address);
        lua_setglobal(L, name);
    }

    Sprite* root = nullptr;
    Sprite* s = nullptr;
};

TEST_F(SpriteLuaTest, PropertiesAndMethodsShareTheirClosures)
{
    // Lua compares functions by identity, so this holds only if method and property share one
    // function, not merely two that behave alike.
    EXPECT_TRUE(truth("getClass('Sprite').setAlpha == getClass('Sprite').__setters.alpha"));
    EXPECT_TRUE(truth("getClass('Sprite').getFrame == getClass('Sprite').__getters.frame"));
    script("s.alpha = 0.5");
    EXPECT_FLOAT_EQ(s->getAlpha(), 0.5f);
    script("s:setAlpha(0.25)");
    EXPECT_FLOAT_EQ(number("s.alpha"), 0.25);
    EXPECT_FLOAT_EQ(number("s:getAlpha()"), 0.25);
    script("s.width = 30; s.height = 40");
    EXPECT_EQ(s->getRect(), Rectangle_t<float>(10, 10, 30, 40));
    EXPECT_EQ(number("s.left"), 10);
    script("s.scaleX = 2; s.skewY = 0.5; s.flipVertical = true");
    EXPECT_EQ(s->getScaleX(), 2.0f);
    EXPECT_EQ(s->getSkewY(), 0.5f);
    EXPECT_TRUE(truth("s.flipVertical and s:isFlipVertical()"));
}

TEST_F(SpriteLuaTest, ArgumentsConvertAsTheBindingsDo)
{
    // Fractions are cut off, not rounded: 2.9 gives 2. Text that is no number gives 0, while '3'
    // converts. The sprite has no image here, yet frame 3 is kept.
    script("s.frame = 2.9");
    EXPECT_EQ(s->getFrame(), 2);
    script("s.frame = 'x'");
    EXPECT_EQ(s->getFrame(), 0);
    script("s.frame = '3'");
    EXPECT_EQ(s->getFrame(), 3);
    // Lua's own truth rule applies: 0 counts as true, and only false and nil are false.
    script("s.flipHorizontal = 0");
    EXPECT_TRUE(s->getFlipHorizontal());
    script("s:setFlipHorizontal(false)");
    EXPECT_FALSE(s->getFlipHorizontal());
    // Set to true first, so that the nil has something to clear.
    script("s:setFlipHorizontal(1) s:setFlipHorizontal(nil)");
    EXPECT_FALSE(s->getFlipHorizontal());
    script("s.tooltip = 12");
    EXPECT_EQ(s->getTooltip().str(), "12");
    script("s.tooltip = {}");
    EXPECT_FALSE(s->hasTooltip());
    EXPECT_EQ(text("s.tooltip"), "");
}

TEST_F(SpriteLuaTest, FramesOfAnImageOrOfNone)
{
    // Without an image the count is still 1, so the last frame is 0. With four frames it is 3.
    EXPECT_EQ(number("s.frameCount"), 1);
    EXPECT_TRUE(truth("s.image == nil and s:getImageFrame() == nil"));
    script("s:showLastFrame()");
    EXPECT_EQ(s->getFrame(), 0);
    s->setImage(makeImage(4, 5, 5));
    EXPECT_EQ(number("s:getFrameCount()"), 4);
    script("s:showLastFrame()");
    EXPECT_EQ(s->getFrame(), 3);
    script("s:showFirstFrame()");
    EXPECT_EQ(s->getFrame(), 0);
}

TEST_F(SpriteLuaTest, ScaleAndSkewTakeNumbersOrTables)
{
    script("s:setScale(2)");
    EXPECT_TRUE(truth("s.scale.x == 2 and s.scale.y == 2"));
    // The missing y keeps the 2 from the call before.
    script("s.scale = {x = 3}");
    EXPECT_TRUE(truth("s.scale.x == 3 and s.scale.y == 2"));
    script("s:setScale{4, 5}");
    EXPECT_TRUE(truth("s:getScale().x == 4 and s:getScale().y == 5"));
    EXPECT_TRUE(reportsError("s:setScale('big')"));
    EXPECT_EQ(s->getScaleX(), 4.0f);

    script("s.skew = {y = 0.5}");
    EXPECT_TRUE(truth("s.skew.x == 0 and s.skew.y == 0.5 and s.skewY == 0.5"));
    script("s:setSkew{0.25, 0.75}");
    EXPECT_EQ(s->getSkewX(), 0.25f);
    // A single number sets both scale axes, but for skew it is refused, except for 0, which resets
    // both axes.
    EXPECT_TRUE(reportsError("s:setSkew(1)"));
    EXPECT_EQ(s->getSkewX(), 0.25f);
    script("s:setSkew(0)");
    EXPECT_EQ(s->getSkewX(), 0.0f);
    EXPECT_EQ(s->getSkewY(), 0.0f);
}

TEST_F(SpriteLuaTest, RotationCrossesInDegrees)
{
    // Scripts use degrees and the sprite keeps radians: 90 becomes about 1.5707963. The way back
    // passes through a float, hence the tolerance.
    script("s.rotation = 90");
    EXPECT_NEAR(s->getRotation(), 1.5707963f, 1e-6f);
    EXPECT_NEAR(number("s:getRotation()"), 90.0, 1e-4);
}

TEST_F(SpriteLuaTest, ColoursOverlayTheCurrentOne)
{
    // The sum is 0 only for an empty table: # sees list entries and next() finds a key of any
    // kind. An untinted sprite thus lists no channels.
    EXPECT_EQ(number("#s.color + (next(s.color) and 1 or 0)"), 0);
    script("s:setColor{r = 0.5}");
    EXPECT_EQ(s->getColor(), Color(0.5f, 1, 1, 1));
    script("s.color = {alpha = 0.25}");
    EXPECT_EQ(s->getColor(), Color(0.5f, 1, 1, 0.25f));
    // A colour name is a whole colour, opaque.
    script("s.color = 'blue'");
    EXPECT_EQ(s->getColor(), Color(0, 0, 1, 1));
    script("s.color = 0x80FF0000");
    EXPECT_EQ(s->getColor().packed, 0x80FF0000u);
    // Channels at full strength are left out of the table: red is FF and reads as nil, while green
    // is 0 and is listed.
    EXPECT_TRUE(truth("s.color.g == 0 and s.color.r == nil"));
    EXPECT_TRUE(reportsError("s:setColor(nil)"));
    EXPECT_EQ(s->getColor().packed, 0x80FF0000u);
}

TEST_F(SpriteLuaTest, AnchorsPivotsAndRelocation)
{
    script("s.anchor = 'center'");
    EXPECT_EQ(s->getAnchor().x, 50.0f);
    EXPECT_EQ(text("s.anchor"), "center");
    script("s.pivot = {x = 3, y = 4}");
    EXPECT_EQ(s->getPivot().type, AnchorPoint::Absolute);
    EXPECT_TRUE(truth("s.pivot.x == 3 and s.pivot.y == 4"));
    EXPECT_TRUE(reportsError("s:setAnchor(nil)"));
    EXPECT_TRUE(reportsError("s:relocateAnchor()"));
    EXPECT_EQ(s->getAnchor().type, AnchorPoint::Center);

    // The position moves to the new anchor while the picture stays: 10 + 100 / 2 = 60 and 10 + 50
    // / 2 = 35. Going back to the top left restores 10, 10.
    script("t = root:newChild{class = 'Sprite', x = 10, y = 10, width = 100, height = 50} "
           "t:relocateAnchor('center')");
    EXPECT_TRUE(truth("t.x == 60 and t.y == 35"));
    script("t:relocateAnchorWithChildren('topleft')");
    EXPECT_TRUE(truth("t.x == 10 and t.y == 10"));
    script("t.rotation = 30 t:relocatePivot('bottomright')");
    EXPECT_TRUE(truth("t.pivot == 'bottomright'"));
}

TEST_F(SpriteLuaTest, ClipRectanglesComeFromTables)
{
    // List entries and named keys may be mixed, and h stands for the height as width does for the
    // width.
    script("s.clipRect = {1, 2, width = 30, h = 40}");
    ASSERT_NE(s->getClipRegion(), nullptr);
    EXPECT_EQ(*s->getClipRegion()->getRect(), Rectangle_t<float>(1, 2, 30, 40));
    EXPECT_TRUE(reportsError("s:setClipRect(5)"));
    EXPECT_EQ(*s->getClipRegion()->getRect(), Rectangle_t<float>(1, 2, 30, 40));
}

TEST_F(SpriteLuaTest, TooltipsByTextAndById)
{
    strings["TIP_SHOP"] = "Shop";
    script("s:setTooltipById('TIP_SHOP')");
    EXPECT_EQ(text("s.tooltip"), "Shop");
    // An unknown id leaves the earlier tooltip in place, whereas an empty text removes it.
    script("s:setTooltipById('TIP_MISSING')");
    EXPECT_EQ(text("s:getTooltip()"), "Shop");
    EXPECT_TRUE(reportsError("getClass('Sprite').setTooltipById(nil, 'TIP_SHOP')"));
    script("s.tooltip = ''");
    EXPECT_FALSE(s->hasTooltip());
}

TEST_F(SpriteLuaTest, ImagesPassFromSpriteToSprite)
{
    std::shared_ptr<Image> image = makeImage(3, 6, 7);
    s->setImage(image);
    script("u = root:newChild{class = 'Sprite', name = 'u'} u.image = s.image");
    auto* u = dynamic_cast<Sprite*>(root->findChild("u", false));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->getImage(), image);
    EXPECT_EQ(u->getWidth(), 6.0f);
    // The frame is chosen before imageFrame is read, so u receives frame 2 and not the first one.
    script("s.frame = 2 u.imageFrame = s.imageFrame");
    EXPECT_EQ(u->getImageFrame(), image->getFrame(2));
    script("u:setImageFrame(nil)");
    EXPECT_EQ(u->getImageFrame(), nullptr);
    // An image's address is no frame: the frame goes.
    script("u.imageFrame = s.imageFrame u:setImageFrame(s.image)");
    EXPECT_EQ(u->getImageFrame(), nullptr);
    script("u.image = nil");
    EXPECT_EQ(u->getImage(), nullptr);
    // A node's table is no image: it is refused like any other table.
    EXPECT_TRUE(reportsError("u:setImage(s)"));
    EXPECT_TRUE(reportsError("u:setImage(5)"));
    EXPECT_TRUE(reportsError("u:setImageFrame('frame')"));
    // An image name nobody knows gives no image.
    script("u.image = s.image u.image = 'nothing:here'");
    EXPECT_EQ(u->getImage(), nullptr);
}

TEST_F(SpriteLuaTest, StaleAndForeignAddressesAreRefusedUnread)
{
    // The image is passed as a temporary, so the sprite holds the only share. The script's copies
    // are bare addresses and do not keep it alive.
    s->setImage(makeImage(2, 4, 4));
    script("kept = s.image keptFrame = s.imageFrame s.image = nil");
    // Nothing holds the image any more; its address is stale.
    Sprite* other = sizedSprite(0, 0, 3, 3);
    std::shared_ptr<Image> mine = makeImage(1, 9, 9);
    other->setImage(mine);
    expose("other", other);
    EXPECT_TRUE(reportsError("other.image = kept"));
    EXPECT_TRUE(reportsError("other.imageFrame = keptFrame"));
    EXPECT_EQ(other->getImage(), mine);
    EXPECT_EQ(other->getImageFrame(), mine->getFrame(0));

    int local = 0;
    // The address is readable memory but holds an int, so treating it as an image would be
    // undefined behaviour.
    setAddress("foreign", &local);
    EXPECT_TRUE(reportsError("other:setImage(foreign)"));
    EXPECT_TRUE(reportsError("other:setImageFrame(foreign)"));
    EXPECT_EQ(other->getImage(), mine);
    // Nor does a description use them.
    other->set(run("return {image = kept}"));
    other->set(run("return {image = {__cpp = foreign}}"));
    EXPECT_EQ(other->getImage(), mine);
}

// A frame's address reaches scripts like an object's, and may come back wherever an object is taken,
// where the binding casts it from an Interface: it must be one, and there it is no object of the
// class asked for, as a node's table would be no image.
TEST_F(SpriteLuaTest, AFrameAddressIsNoObjectWhereOneIsTaken)
{
    // The sprite keeps this image throughout the test, so the frame's address stays valid and the
    // refusals below are about its class, not its age.
    s->setImage(makeImage(2, 4, 4));
    script("frame = s.imageFrame u = root:newChild{class = 'Sprite', name = 'u'}");
    Interface* object = run("return frame").toInterface();
    EXPECT_EQ(dynamic_cast<ImageFrame*>(object), s->getImageFrame().get());
    EXPECT_EQ(dynamic_cast<GameNode*>(object), nullptr);
    auto* u = dynamic_cast<Sprite*>(root->findChild("u", false));
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(reportsError("u:becomeChildOf(frame)"));
    EXPECT_TRUE(reportsError("u:moveBehind(frame)"));
    EXPECT_TRUE(reportsError("getClass('Sprite').setAlpha(frame, 0.5)"));
    EXPECT_EQ(u->getParent(), root);
    EXPECT_EQ(text("getClass('Sprite').__tostring(frame)"), "");
    // It still names the frame where a frame is taken.
    script("u.imageFrame = frame");
    EXPECT_EQ(u->getImageFrame(), s->getImageFrame());
}

TEST_F(SpriteLuaTest, TheNullAddressIsNoImage)
{
    s->setImage(makeImage(1, 4, 4));
    // Unlike a foreign address, which leaves the image alone, null clears it, both through the
    // method and in a description.
    setAddress("null", nullptr);
    script("s:setImage(null)");
    EXPECT_EQ(s->getImage(), nullptr);
    s->setImage(makeImage(1, 4, 4));
    s->set(run("return {image = null}"));
    EXPECT_EQ(s->getImage(), nullptr);
}

TEST_F(SpriteLuaTest, AddressesOfGoneImagesDoNotPileUp)
{
    // Each round replaces the image and hands out two addresses, up to 4000 in all. Fewer than 500
    // may remain on record, so entries of gone images have to be dropped along the way.
    for (int i = 0; i < 2000; ++i)
    {
        s->setImage(makeImage(1, 1, 1));
        script("kept = s.image kept = s.imageFrame");
    }
    EXPECT_LT(host->getNativePointers().size(), 500u);
}

TEST_F(SpriteLuaTest, DeadObjectNamesAreRefusedToo)
{
    // The ghost is a plain table that carries only the address of the node, so it outlasts the
    // node itself.
    script("doomed = root:newChild{class = 'Sprite', name = 'doomed'} ghost = {__cpp = doomed.__cpp}");
    GameNode* doomed = root->findChild("doomed", false);
    ASSERT_NE(doomed, nullptr);
    std::shared_ptr<Image> mine = makeImage(1, 9, 9);
    s->setImage(mine);
    // Marking comes first, since the purge goes by that mark.
    doomed->setObsolete(true);
    ChildList::purgeObsolete(root);
    s->set(run("return {image = ghost}"));
    EXPECT_EQ(s->getImage(), mine);
}

TEST_F(SpriteLuaTest, CallsWithoutASpriteChangeNothing)
{
    EXPECT_TRUE(reportsError("getClass('Sprite').setAlpha({}, 0.5)"));
    EXPECT_TRUE(reportsError("getClass('Sprite').setScale(5, 2)"));
    EXPECT_TRUE(truth("getClass('Sprite').getWidth({}) == nil"));
    // This is a real node but no Sprite, so being a node is not enough for a Sprite method.
    script("n = root:newChild{class = 'GameNode'}");
    EXPECT_TRUE(reportsError("getClass('Sprite').setRotation(n, 5)"));
    EXPECT_FLOAT_EQ(s->getAlpha(), 1.0f);
}

TEST_F(SpriteLuaTest, ScriptsAnimateSprites)
{
    s->setImage(makeImage(6, 4, 4));
    // The steps last 100, then three frames of 10 each, then 50: 180 in all, which is the sum of
    // the frame() calls below.
    script("s:beginAnimation('show') "
           "s:addSequentialAnimation(1, {alpha = 0, rotation = 90, duration = 100}) "
           "s:addSequentialAnimation(2, {startFrame = 1, endFrame = 3, frameTime = 10}) "
           "s:addSequentialAnimation(3, {scale = 2, duration = 50})");
    frame(50);
    // Halfway through the first step, alpha has gone from 1 to 0.5 and rotation from 0 to 45
    // degrees.
    EXPECT_FLOAT_EQ(s->getAlpha(), 0.5f);
    EXPECT_NEAR(number("s.rotation"), 45.0, 1e-3);
    frame(50);
    EXPECT_FLOAT_EQ(s->getAlpha(), 0.0f);
    frame(10);
    // The second step starts at frame 1, so after 10 it shows frame 2. Another 20 completes its 30
    // and leaves it on frame 3.
    EXPECT_EQ(number("s.frame"), 2);
    frame(20);
    EXPECT_EQ(number("s.frame"), 3);
    frame(50);
    EXPECT_TRUE(truth("s.scaleX == 2 and s.scaleY == 2"));
}

} // namespace
} // namespace SpriteTesting
