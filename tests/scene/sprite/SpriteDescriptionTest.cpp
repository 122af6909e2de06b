// How a sprite reads property nodes and Lua descriptions, and what it saves back.
#include "tests/scene/sprite/SpriteTestSupport.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"

#include <functional>
#include <utility>

namespace SpriteTesting
{
namespace
{

using Keys = std::vector<std::pair<std::string, std::string>>;

// Every value is stored as text, so the sprite has to parse numbers, flags and colours itself.
// Keys are added in the order given.
std::shared_ptr<PropertyNode> propertyNode(const Keys& keys)
{
    auto node = std::make_shared<PropertyNode>("sprite", "Sprite");
    for (const auto& key : keys)
        node->add(new PropertyValue(key.first, std::string(key.second)));
    return node;
}

// loaded and described bring a sprite in from property keys or from a Lua table, and saved turns
// what it writes back into one line of text that can be compared.
class SpriteDescriptionTest : public SpriteTest
{
protected:
    // A 10 × 20 sprite of three frames, at half alpha, flipped vertically, loaded with the keys.
    Sprite* loaded(const Keys& keys)
    {
        Sprite* sprite = newSprite(0, 0, makeImage(3, 10, 20));
        // Alpha and flip start away from their defaults, so a case can tell a key that leaves them
        // alone from one that sets them back.
        sprite->setAlpha(0.5f);
        sprite->setFlipVertical(true);
        // The property node is a temporary that lives until this call returns, so the sprite must
        // not be expected to read it later.
        sprite->loadFromProperties(propertyNode(keys).get());
        return sprite;
    }

    // A sprite made by the factory from the description (a Lua table constructor).
    Sprite* described(const std::string& description)
    {
        SmartPtr<FactoryNode> made = factory->createFromLua(run("return " + description));
        // Null when the factory made something else or nothing; callers assert on it before use.
        auto* sprite = dynamic_cast<Sprite*>(made.get());
        // The node list takes its own reference here. Without it the sprite would end together
        // with made, and the caller would get a dangling pointer.
        if (sprite)
            nodes.push_back(SmartPtr<GameNode>(sprite));
        return sprite;
    }

    // What the sprite saves, as "key=value" pairs sorted by key.
    std::string saved(Sprite& sprite)
    {
        LuaVar table;
        sprite.saveToLua(table);
        setGlobal("saved", table);
        // Lua's pairs has no fixed order, so the lines are sorted to make the text comparable.
        // Tables and userdata are written as their type name, because tostring would put in an
        // address that changes from run to run.
        return run("local keys = {} for k, v in pairs(saved) do "
                   "keys[#keys + 1] = k .. '=' .. (type(v) == 'table' and 'table' or type(v) == 'userdata' "
                   "and 'userdata' or tostring(v)) end "
                   "table.sort(keys) return table.concat(keys, ' ')")
            .toString();
    }
};

TEST_F(SpriteDescriptionTest, PropertyKeys)
{
    // Each check gets a sprite freshly loaded with its keys, so the cases do not depend on one
    // another.
    struct Case
    {
        const char* name;
        Keys keys;
        std::function<void(Sprite&)> check;
    };
    // The flip cases build on the vertical flip from loaded: "horizontal" adds to it and gives
    // both, while "none" leaves it standing.
    const Case cases[] = {
        {"scale beats scalex",
         {{"scale", "2"}, {"scalex", "3"}},
         [](Sprite& s)
         {
             // "scale" sets both axes, and the 3 of "scalex" is passed over.
             EXPECT_EQ(s.getScaleX(), 2.0f);
             EXPECT_EQ(s.getScaleY(), 2.0f);
         }},
        {"scalex alone",
         {{"scalex", "3"}},
         [](Sprite& s)
         {
             EXPECT_EQ(s.getScaleX(), 3.0f);
             EXPECT_EQ(s.getScaleY(), 1.0f);
         }},
        {"flip adds a bit",
         {{"flip", "horizontal"}},
         [](Sprite& s) { EXPECT_EQ(s.getFlip(), GraphicsSettings::FlipBoth); }},
        {"flip never clears",
         {{"flip", "none"}},
         [](Sprite& s) { EXPECT_EQ(s.getFlip(), GraphicsSettings::FlipVertical); }},
        {"centre anchor wins over an offset",
         {{"anchorpoint", "center"}, {"anchorpointx", "10"}},
         [](Sprite& s)
         {
             // Half of 10 × 20 is (5, 10). The offset of 10 would give x = 10 if it were used
             // beside the name.
             EXPECT_EQ(s.getAnchor().type, AnchorPoint::Center);
             EXPECT_EQ(s.getAnchor().x, 5.0f);
             EXPECT_EQ(s.getAnchor().y, 10.0f);
         }},
        {"anchor offset alone is absolute",
         {{"anchorpointx", "10"}},
         [](Sprite& s)
         {
             // One offset is enough to make the anchor absolute; the offset that is not given
             // stays 0.
             EXPECT_EQ(s.getAnchor().type, AnchorPoint::Absolute);
             EXPECT_EQ(s.getAnchor().x, 10.0f);
             EXPECT_EQ(s.getAnchor().y, 0.0f);
         }},
        {"unknown anchor name keeps the anchor",
         {{"anchorpoint", "middle"}},
         [](Sprite& s) { EXPECT_EQ(s.getAnchor(), AnchorPoint()); }},
        {"pivot by name unlinks",
         {{"pivotpoint", "bottomright"}},
         [](Sprite& s)
         {
             // The bottom right corner of the 10 × 20 sprite. Once set by a key, the pivot no
             // longer follows the anchor.
             EXPECT_EQ(s.getPivot().x, 10.0f);
             EXPECT_EQ(s.getPivot().y, 20.0f);
             EXPECT_FALSE(s.getLinkPivot());
         }},
        {"pivot offsets",
         {{"pivotpointy", "7"}},
         [](Sprite& s)
         {
             EXPECT_EQ(s.getPivot().type, AnchorPoint::Absolute);
             EXPECT_EQ(s.getPivot().y, 7.0f);
         }},
        {"colour ignores its alpha byte",
         {{"color", "0x80FF0000"}},
         [](Sprite& s)
         {
             EXPECT_EQ(s.getColor().red, 1.0f);
             EXPECT_EQ(s.getColor().green, 0.0f);
             EXPECT_EQ(s.getColor().blue, 0.0f);
             // The alpha byte 0x80 would give 128 / 255, about 0.502, so an exact 0.5 shows that
             // the sprite kept its own alpha.
             EXPECT_EQ(s.getAlpha(), 0.5f);
         }},
        {"colour as #hex", {{"color", "#00FF00"}}, [](Sprite& s) { EXPECT_EQ(s.getColor().green, 1.0f); }},
        {"rotation is in radians",
         {{"rotation", "1.5"}},
         [](Sprite& s) { EXPECT_EQ(s.getRotation(), 1.5f); }},
        {"skews",
         {{"skewx", "0.25"}, {"skewy", "-1"}},
         [](Sprite& s)
         {
             EXPECT_EQ(s.getSkewX(), 0.25f);
             EXPECT_EQ(s.getSkewY(), -1.0f);
         }},
        {"alpha", {{"alpha", "0.75"}}, [](Sprite& s) { EXPECT_EQ(s.getAlpha(), 0.75f); }},
        {"unreadable number is 0", {{"alpha", "half"}}, [](Sprite& s) { EXPECT_EQ(s.getAlpha(), 0.0f); }},
        {"blend mode by name",
         {{"blendmode", "multiply"}},
         [](Sprite& s) { EXPECT_EQ(s.getBlendMode(), GraphicsSettings::BlendMultiply); }},
        {"unknown blend mode keeps",
         {{"blendmode", "screen"}},
         [](Sprite& s) { EXPECT_EQ(s.getBlendMode(), GraphicsSettings::BlendNormal); }},
        {"flags",
         {{"roundpos", "yes"}, {"usealphachannel", "false"}},
         [](Sprite& s)
         {
             // "yes" counts as true just as "false" counts as false.
             EXPECT_TRUE(s.hasFlag(GraphicsSettings::RoundPos));
             EXPECT_FALSE(s.hasFlag(GraphicsSettings::UseAlpha));
         }},
        {"size",
         {{"width", "33"}, {"height", "44"}},
         [](Sprite& s) { EXPECT_EQ(s.getRect(), Rectangle_t<float>(0, 0, 33, 44)); }},
        {"current frame", {{"currentframe", "2"}}, [](Sprite& s) { EXPECT_EQ(s.getFrame(), 2); }},
        {"tooltip by id",
         {{"tooltip", "TIP_HELLO"}},
         [](Sprite& s) { EXPECT_EQ(s.getTooltip().str(), "Hello"); }},
        {"tooltip of an unknown id",
         {{"tooltip", "TIP_NONE"}},
         [](Sprite& s) { EXPECT_FALSE(s.hasTooltip()); }},
        {"command", {{"command", "open shop"}}, [](Sprite& s) { EXPECT_EQ(s.getCommand(), "open shop"); }},
        {"no frame time", {{"frametime", "0"}}, [](Sprite& s) { EXPECT_EQ(s.getFrameAnimation(), nullptr); }},
    };
    // The tooltip keys hold ids that are looked up in this table while loading, so the text must
    // be in place before the loop. TIP_NONE is left out of it, which leaves that sprite without a
    // tooltip.
    strings["TIP_HELLO"] = "Hello";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check(*loaded(c.keys));
    }
}

TEST_F(SpriteDescriptionTest, PropertyFrameTimeStartsADirectedAnimation)
{
    // A frame time above 0 starts the animation during loading: it is already in the tree and
    // loops for ever, with a count of -1.
    Sprite* sprite = loaded({{"frametime", "30"}, {"framedirection", "backward"}});
    std::shared_ptr<ModifierFrame> animation = sprite->getFrameAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getFrameTime(), 30);
    EXPECT_EQ(animation->getFrameDirection(), ModifierFrame::Backward);
    EXPECT_EQ(animation->getLoopCount(), -1);
    EXPECT_EQ(animation->getParent(), tree);
    // A direction name that is not known does not stop the animation from starting; it runs
    // forward.
    Sprite* unknown = loaded({{"frametime", "30"}, {"framedirection", "sideways"}});
    EXPECT_EQ(unknown->getFrameAnimation()->getFrameDirection(), ModifierFrame::Forward);
}

TEST_F(SpriteDescriptionTest, PropertyNodeReadsTheNodeKeysFirst)
{
    // Name, position and visibility are keys of the node below the sprite, and must still be read
    // when a sprite loads them.
    Sprite* sprite = loaded({{"name", "logo"}, {"x", "12"}, {"visible", "false"}});
    EXPECT_EQ(sprite->getName(), "logo");
    EXPECT_EQ(sprite->getX(), 12.0f);
    EXPECT_FALSE(sprite->isVisible());
    // Null changes nothing.
    sprite->loadFromProperties(nullptr);
    EXPECT_EQ(sprite->getName(), "logo");
}

TEST_F(SpriteDescriptionTest, LuaDescriptionKeys)
{
    // The text must be there before the sprite is made, since the description gives just its id.
    strings["TIP_OK"] = "Fine";
    Sprite* sprite = described("{x = 3, alpha = 0.5, anchor = 'center', width = 40, height = 20, "
                               "command = 'go', tooltip = 'TIP_OK', currentFrame = 2, autoSize = false}");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getX(), 3.0f);
    EXPECT_EQ(sprite->getAlpha(), 0.5f);
    // The rectangle starts at the node's position, 3, and is not shifted by the centred anchor at
    // x = 20.
    EXPECT_EQ(sprite->getRect(), Rectangle_t<float>(3, 0, 40, 20));
    EXPECT_EQ(sprite->getAnchor().x, 20.0f);
    EXPECT_EQ(sprite->getCommand(), "go");
    EXPECT_EQ(sprite->getTooltip().str(), "Fine");
    EXPECT_EQ(sprite->getFrame(), 2);
    EXPECT_FALSE(sprite->getAutoSize());
}

TEST_F(SpriteDescriptionTest, LuaShapeReplacesTheQuadWithoutMovingTheAnchor)
{
    // The width of 10 places the centred anchor at 5. The shape then makes the quad 30 × 40, but
    // the anchor stays at 5 and does not move to 15.
    Sprite* sprite = described("{width = 10, height = 10, anchor = 'center', shape = {0, 0, 30, 40}}");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getWidth(), 30.0f);
    EXPECT_EQ(sprite->getHeight(), 40.0f);
    EXPECT_EQ(sprite->getAnchor().x, 5.0f);
}

TEST_F(SpriteDescriptionTest, LuaFrameTimeZeroStartsNothingAndOneStartsAnAnimation)
{
    // Zero means no animation at all, whereas 1 ms is already a valid frame time.
    Sprite* still = described("{frameTime = 0}");
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->getFrameAnimation(), nullptr);
    Sprite* moving = described("{frameTime = 1}");
    ASSERT_NE(moving, nullptr);
    ASSERT_NE(moving->getFrameAnimation(), nullptr);
    EXPECT_EQ(moving->getFrameAnimation()->getFrameTime(), 1);
    // A second description replaces the running one.
    std::shared_ptr<ModifierFrame> first = moving->getFrameAnimation();
    moving->set(run("return {frameTime = 5}"));
    EXPECT_TRUE(first->isRemoved());
    EXPECT_EQ(moving->getFrameAnimation()->getFrameTime(), 5);
}

TEST_F(SpriteDescriptionTest, LuaImageFromAnotherSpritesSavedTable)
{
    std::shared_ptr<Image> image = makeImage(2, 6, 6);
    Sprite* source = newSprite(0, 0, image);
    LuaVar table;
    // The saved table carries the image as a native object, so the copy must end up with the very
    // same image and not one equal to it.
    source->saveToLua(table);
    Sprite* copy = newSprite();
    copy->set(table);
    EXPECT_EQ(copy->getImage(), image);
    // A node's table is a native object that is no image: the image goes.
    expose("someNode", newSprite());
    copy->set(run("return {image = someNode}"));
    EXPECT_EQ(copy->getImage(), nullptr);
    // A text without a colon and without a section changes nothing.
    copy->setImage(image);
    copy->set(run("return {image = 'picture'}"));
    EXPECT_EQ(copy->getImage(), image);
}

TEST_F(SpriteDescriptionTest, SaveWritesOnlyWhatDiffers)
{
    // A sprite left at its defaults writes nothing but its class.
    EXPECT_EQ(saved(*newSprite()), "class=Sprite");
    std::shared_ptr<Image> image = makeImage(3, 4, 4);
    Sprite* sprite = newSprite(0, 0, image);
    sprite->setFrame(2);
    sprite->setCommand("go");
    sprite->setAutoSize(false);
    sprite->setTooltip(UTF8String("Tip text"));
    // The size of 4 × 4 that came from the image is not written; only the values set above differ
    // from the defaults.
    EXPECT_EQ(saved(*sprite),
              "autoSize=false class=Sprite command=go currentFrame=2 image=userdata tooltip=Tip text");

    // Written and read back, the description gives the same sprite.
    LuaVar table;
    sprite->saveToLua(table);
    Sprite* again = newSprite();
    again->set(table);
    EXPECT_EQ(again->getImage(), image);
    // Setting a new image puts the index back to 0, so the 2 survives only if the description's
    // image is applied before its frame.
    EXPECT_EQ(again->getFrame(), 2);
    EXPECT_EQ(again->getCommand(), "go");
    EXPECT_FALSE(again->getAutoSize());
}

} // namespace
} // namespace SpriteTesting
