// The property modifiers frame by frame: the start-from-current flag (4), the relative flag (8),
// the end value on finishing, clients taken from groups or lost, and the debug texts.
#include "tests/scene/modifiers/kinds/KindTestSupport.h"

#include "engine/scene/modifiers/kinds/ModifierColor.h"
#include "engine/scene/modifiers/kinds/ModifierRotation.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/modifiers/kinds/ModifierSkew.h"
#include "engine/scene/modifiers/kinds/ModifierSoundVolume.h"

#include <cmath>

namespace KindTesting
{
namespace
{

class PropertyModifierTest : public KindTest
{
};

struct AlphaCase
{
    const char* name;
    float startAlpha;
    float endAlpha;
    uint32_t flags;
    // The node's alpha before the fade starts. It affects the result only with the from-current
    // flag.
    float clientAlpha;
    std::vector<float> expected; // after each 250 ms frame
};

TEST_F(PropertyModifierTest, AlphaFollowsTheFlagsFrameByFrame)
{
    // Plain goes from 0.2 to 1.0 in steps of 0.2. From current replaces the start 0.2 by the
    // node's 0.8. Relative adds the end to the start, 0.2 + 0.4 = 0.6, and ignores the node's 0.9.
    // Both flags together start at the node's 0.6 and end at 0.6 - 0.4 = 0.2.
    const AlphaCase cases[] = {
        {"plain", 0.2f, 1.0f, 0, 0.6f, {0.4f, 0.6f, 0.8f, 1.0f}},
        {"from current", 0.2f, 0.0f, Modifier::KindFromCurrent, 0.8f, {0.6f, 0.4f, 0.2f, 0.0f}},
        {"relative", 0.2f, 0.4f, Modifier::KindRelative, 0.9f, {0.3f, 0.4f, 0.5f, 0.6f}},
        {"relative from current",
         0.0f,
         -0.4f,
         Modifier::KindFromCurrent | Modifier::KindRelative,
         0.6f,
         {0.5f, 0.4f, 0.3f, 0.2f}},
    };
    for (const AlphaCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteNode* target = sprite();
        target->setAlpha(c.clientAlpha);
        auto fade = std::make_shared<ModifierAlpha>(1000, c.startAlpha, c.endAlpha);
        // Set before the first frame, because the flags decide which start value the fade picks up
        // there.
        fade->setKindFlags(c.flags);
        fade->setClient(target);
        attach(fade);
        for (float expected : c.expected)
        {
            frame(250);
            EXPECT_NEAR(target->getAlpha(), expected, 1e-5f);
        }
        EXPECT_TRUE(fade->isDoneBitSet());
    }
}

TEST_F(PropertyModifierTest, AlphaFadeToZeroFromTheSpritesAlphaHandsOnTheLeftover)
{
    SpriteNode* target = sprite();
    target->setAlpha(0.6f);
    // Given only an end value, the fade starts from the node's own alpha, so half way from 0.6 to
    // 0 is 0.3.
    auto fade = attach(std::make_shared<ModifierAlpha>(1000, 0.0f));
    fade->setClient(target);
    fade->atEnd(probe("next", 1000));

    frame(500);
    EXPECT_NEAR(target->getAlpha(), 0.3f, 1e-6f);
    // 500 of the 600 ms finish the fade and 100 pass to the probe. The exact comparison with 0
    // requires the end value itself, not a sum that merely comes close.
    frame(600);
    EXPECT_EQ(target->getAlpha(), 0.0f);
    EXPECT_EQ(takeLog(), "next:start next:100");
}

TEST_F(PropertyModifierTest, AlphaDescriptionsChooseTheirStart)
{
    struct Case
    {
        const char* description;
        float alphaAtHalf;
        float alphaAtEnd;
    };
    // With no start given, the fade begins at the node's 0.6: to 0.5 it passes 0.55. The key alpha
    // works as another name for the end. With both ends given, the node's 0.6 plays no part.
    const Case cases[] = {
        {"{duration = 1000, endAlpha = 0.5}", 0.55f, 0.5f},
        {"{duration = 1000, alpha = 0}", 0.3f, 0.0f},
        {"{duration = 1000, startAlpha = 0, endAlpha = 1}", 0.5f, 1.0f},
        // Without an end the start is not read at all: the client is held at 1.
        {"{duration = 1000, startAlpha = 0}", 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        SpriteNode* target = sprite();
        target->setAlpha(0.6f);
        // Adding 1 skips the description's opening brace, so the class entry can be put in front
        // of its fields.
        auto fade = std::dynamic_pointer_cast<ModifierAlpha>(factory->createObjectFromLua(
            run(std::string("return {class = 'ModifierAlpha', ") + (c.description + 1))));
        ASSERT_NE(fade, nullptr);
        fade->setClient(target);
        attach(fade);
        frame(500);
        EXPECT_NEAR(target->getAlpha(), c.alphaAtHalf, 1e-6f);
        frame(500);
        EXPECT_NEAR(target->getAlpha(), c.alphaAtEnd, 1e-6f);
    }
}

TEST_F(PropertyModifierTest, AlphaLuaFaceReadsAndWritesItsValues)
{
    auto fade = std::make_shared<ModifierAlpha>(100, 0.25f, 0.75f);
    setGlobalObject("fade", fade.get());
    // One value is written through a method and the other as a field; both must reach the same C++
    // object. The numbers are exact in binary, so the checks can compare for equality.
    run("fade:setEndAlpha(0.5) fade.startAlpha = 0.125");
    EXPECT_EQ(fade->getEndAlpha(), 0.5f);
    EXPECT_EQ(fade->getStartAlpha(), 0.125f);
    EXPECT_EQ(run("return fade:getStartAlpha() + fade.endAlpha").toNumber(), 0.625);
    EXPECT_EQ(run("return getClass('ModifierAlpha') ~= nil and fade.getFraction ~= nil").toBool(), true);
    // With two decimals, 0.125 appears as 0.12 in the text.
    EXPECT_NE(fade->toString().find("[0.12 -> 0.50] "), std::string::npos) << fade->toString();
}

TEST_F(PropertyModifierTest, ColourFadesChannelsAndKeepsAlphaUnlessAskedTo)
{
    struct Case
    {
        bool withAlpha;
        float alphaAtHalf;
    };
    // The end colour carries alpha 0. Without the flag the node keeps its 0.8; with it, alpha
    // fades along and passes 0.4.
    for (const Case& c : {Case{false, 0.8f}, Case{true, 0.4f}})
    {
        SCOPED_TRACE(c.withAlpha);
        SpriteNode* target = sprite();
        target->setColorWithAlpha(Color(1.0f, 1.0f, 1.0f, 0.8f));
        auto fade = attach(std::make_shared<ModifierColor>(1000, Color(0.0f, 0.5f, 1.0f, 0.0f), c.withAlpha));
        fade->setClient(target);
        frame(500);
        EXPECT_NEAR(target->getColor().red, 0.5f, 1e-6f);
        // Green runs from 1 to 0.5 and is at 0.75 half way, while blue starts at its end value and
        // must not move.
        EXPECT_NEAR(target->getColor().green, 0.75f, 1e-6f);
        EXPECT_NEAR(target->getColor().blue, 1.0f, 1e-6f);
        EXPECT_NEAR(target->getAlpha(), c.alphaAtHalf, 1e-6f);
        frame(500);
        EXPECT_EQ(target->getColor().red, 0.0f);
        EXPECT_EQ(target->getAlpha(), c.withAlpha ? 0.0f : 0.8f);
    }
}

TEST_F(PropertyModifierTest, ColourOfOneFontLayerGrowsTheLayerList)
{
    SpriteNode* label = sprite();
    // The 2 is a layer index, so the empty list has to grow to three entries before that layer can
    // be written.
    auto fade = attach(std::make_shared<ModifierColor>(200, Color(0.0f, 0.0f, 0.0f), 2, false));
    fade->setClient(label);
    frame(100);
    ASSERT_EQ(label->layers.size(), 3u);
    // The new layer begins with red at 1, so half way to black it is 0.5.
    EXPECT_NEAR(label->layers[2].red, 0.5f, 1e-6f);
    EXPECT_EQ(label->getColor().red, 1.0f) << "the drawable's own colour stays";
    frame(100);
    EXPECT_EQ(label->layers[2].red, 0.0f);
}

TEST_F(PropertyModifierTest, ColourWithGivenStartRunsItsFixedTimeAndPrintsPackedColours)
{
    SpriteNode* target = sprite();
    // The end colour comes first and the start second: this fades from red to black, as the text
    // below prints it.
    auto fade = attach(std::make_shared<ModifierColor>(Color(0.0f, 0.0f, 0.0f), Color(1.0f, 0.0f, 0.0f)));
    fade->setClient(target);
    // No duration is passed in; the fade takes 150 ms, so 75 is half way.
    frame(75);
    EXPECT_NEAR(target->getColor().red, 0.5f, 1e-6f);
    EXPECT_NE(fade->toString().find("[#FFFF0000 -> #FF000000] "), std::string::npos) << fade->toString();
    frame(75);
    EXPECT_TRUE(fade->isDoneBitSet());
}

TEST_F(PropertyModifierTest, ScaleAndSkewFollowTheirRelativeRules)
{
    SpriteNode* target = sprite();
    target->setScaleX(1.5f);
    target->setScaleY(1.5f);
    target->setSkewX(0.1f);
    target->setSkewY(0.1f);
    // Relative scaling multiplies: 1.5 * 2 = 3 at the end and 2.25 half way.
    auto scale = attach(std::make_shared<ModifierScale>(linearEasing(), 400, 2.0f, 2.0f, true));
    scale->setClient(target);
    auto skew = std::make_shared<ModifierSkew>(linearEasing(), 400, 0.2f, 0.2f);
    // Relative skew adds instead: 0.1 + 0.2 = 0.3 at the end and 0.2 half way.
    skew->addKindFlags(Modifier::KindRelative);
    skew->setClient(target);
    scale->also(skew);

    frame(200);
    EXPECT_NEAR(target->getScaleX(), 2.25f, 1e-6f);
    EXPECT_NEAR(target->getSkewY(), 0.2f, 1e-6f);
    frame(200);
    EXPECT_FLOAT_EQ(target->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(target->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(target->getSkewX(), 0.3f);
}

TEST_F(PropertyModifierTest, ScaleOfOneAxisLeavesTheOtherAndSaysSoInItsText)
{
    SpriteNode* target = sprite();
    target->setScaleY(0.5f);
    // Start x and y come first, then end x and y. Here y would run from 1 to 4, but with y
    // switched off the node keeps its 0.5.
    auto scale = attach(std::make_shared<ModifierScale>(linearEasing(), 100, 1.0f, 1.0f, 2.0f, 4.0f));
    scale->setApplyY(false);
    scale->setClient(target);
    // The switched-off axis is left blank after each comma.
    EXPECT_NE(scale->toString().find("[1.00, -> 2.00,] "), std::string::npos) << scale->toString();
    frame(50);
    EXPECT_FLOAT_EQ(target->getScaleX(), 1.5f);
    EXPECT_EQ(target->getScaleY(), 0.5f);
    frame(50);
    EXPECT_EQ(target->getScaleX(), 2.0f);
    EXPECT_EQ(target->getScaleY(), 0.5f);
}

TEST_F(PropertyModifierTest, RotationToAnAngleByAnAngleAndAtOnce)
{
    struct Case
    {
        const char* name;
        float clientAngle;
        std::shared_ptr<ModifierRotation> rotation;
        float atHalf;
        float atEnd;
    };
    // The cases "to" and "by" reach the same angles from different arguments: 1.5 is the target
    // itself, while 1.0 is added to the node's 0.5. The case "from to" ignores the node's 0.3, and
    // easing in has covered a quarter of the way at half time.
    const Case cases[] = {
        {"from to", 0.3f, std::make_shared<ModifierRotation>(linearEasing(), 1.0f, 2.0f, 1000), 1.5f, 2.0f},
        {"to", 0.5f, std::make_shared<ModifierRotation>(linearEasing(), 1.5f, 1000, false), 1.0f, 1.5f},
        {"by", 0.5f, std::make_shared<ModifierRotation>(linearEasing(), 1.0f, 1000, true), 1.0f, 1.5f},
        {"eased in", 0.0f, std::make_shared<ModifierRotation>(getEasingFunctions(2), 0.0f, 1.0f, 1000), 0.25f,
         1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteNode* target = sprite();
        target->setRotation(c.clientAngle);
        c.rotation->setClient(target);
        attach(c.rotation);
        frame(500);
        EXPECT_NEAR(target->getRotation(), c.atHalf, 1e-6f);
        // Overruns the end by 100 ms, to check that the angle stops at its end value and does not
        // turn further.
        frame(600);
        EXPECT_FLOAT_EQ(target->getRotation(), c.atEnd);
        EXPECT_TRUE(c.rotation->isDoneBitSet());
    }
}

TEST_F(PropertyModifierTest, ContinuousRotationTurnsForEverAndCompletesBackToItsStart)
{
    SpriteNode* target = sprite();
    auto group = tree->addGroup("spin");
    // One turn takes 2000 ms, starting at 0.25 with rising angle, so 1000 ms adds half a turn.
    auto spin = std::make_shared<ModifierRotation>(linearEasing(), 2000, true, 0.25f);
    spin->setClient(target);
    group->add(spin);
    frame(1000);
    EXPECT_NEAR(target->getRotation(), 0.25f + 3.14159265f, 1e-5f);
    // At 2500 ms in total the second turn is 500 ms old, a quarter turn past the start. The
    // finished turn is not added to the angle.
    frame(1500);
    EXPECT_NEAR(target->getRotation(), 0.25f + 3.14159265f / 2, 1e-5f) << "a new turn began at 2000 ms";
    EXPECT_FALSE(spin->isDoneBitSet());
    EXPECT_EQ(spin->toString().find("Continuously rotating in 2000ms; ") != std::string::npos, true);

    // The rotation has no end of its own, so it is completed from outside, through the group's
    // name. That sets the angle back to its start.
    AnimTree::completeAnimation(AnimTree::findAnimation("spin"));
    EXPECT_EQ(target->getRotation(), 0.25f);
    EXPECT_TRUE(spin->isDoneBitSet());
}

TEST_F(PropertyModifierTest, CounterClockwiseRotationAndAPeriodOfNoLengthEndsAtOnce)
{
    SpriteNode* target = sprite();
    // With the direction flag false the angle falls: 100 of 400 ms gives minus a quarter turn.
    auto spin = attach(std::make_shared<ModifierRotation>(linearEasing(), 400, false, 0.0f));
    spin->setClient(target);
    frame(100);
    EXPECT_NEAR(target->getRotation(), -3.14159265f / 2, 1e-5f);

    // A duration of 0 must not leave the modifier turning for ever. It ends in its first tick and
    // hands on all 40 ms.
    auto still = attach(std::make_shared<ModifierRotation>(linearEasing(), 0, true, 1.0f));
    still->setClient(target);
    still->atEnd(probe("after", 100));
    frame(40);
    EXPECT_TRUE(still->isDoneBitSet());
    // The first rotation is still running on this node, so the 1.0 also shows that the later
    // modifier writes last.
    EXPECT_EQ(target->getRotation(), 1.0f);
    EXPECT_EQ(takeLog(), "after:start after:40");
}

TEST_F(PropertyModifierTest, SoundVolumeJumpsToItsEndAndStopsTheSoundOnce)
{
    SmartPtr<SoundNodeStub> sound(new SoundNodeStub());
    sound->volume = 0.8f;
    // The first flag asks for the sound to be stopped at the end, the second for a relative
    // volume.
    auto fade = attach(std::make_shared<ModifierSoundVolume>(2000, 0.0f, true, false));
    fade->setSoundNode(sound.get());
    EXPECT_EQ(fade->getClient().get(), sound.get());

    frame(100);
    EXPECT_EQ(sound->volume, 0.0f) << "the first tick already sets the end volume";
    // The start volume is still read from the node before the jump overwrites it.
    EXPECT_EQ(fade->getStartVolume(), 0.8f);
    frame(1000);
    EXPECT_EQ(sound->stops, 0);
    // The total is now 2100 ms. The stop waits for the full 2000 ms even though the volume has
    // been 0 since the first tick.
    frame(1000);
    EXPECT_EQ(sound->stops, 1);
    fade->finish();
    EXPECT_EQ(sound->stops, 1) << "a second finish drops no further user";
}

TEST_F(PropertyModifierTest, RelativeSoundVolumeAddsToTheVolumeAtStart)
{
    SmartPtr<SoundNodeStub> sound(new SoundNodeStub());
    sound->volume = 0.25f;
    // The end becomes 0.25 + 0.5 = 0.75.
    auto fade = attach(std::make_shared<ModifierSoundVolume>(100, 0.5f, false, true));
    fade->setSoundNode(sound.get());
    frame(50);
    EXPECT_EQ(sound->volume, 0.75f);
    // The offset is fixed at the start. Adding it to the current volume on every tick would give
    // 1.25 here.
    frame(50);
    EXPECT_EQ(sound->volume, 0.75f);
    EXPECT_EQ(sound->stops, 0);
}

TEST_F(PropertyModifierTest, OnlyTheAlphaFadeTakesOverTheClientOfItsGroup)
{
    SpriteNode* target = sprite();
    target->setAlpha(1.0f);
    auto group = tree->addGroup("fades");
    group->setClient(target);
    auto fade = std::make_shared<ModifierAlpha>(100, 0.0f);
    auto scale = std::make_shared<ModifierScale>(linearEasing(), 100, 3.0f, 3.0f, false);
    // Neither modifier has a client when it joins the group. The fade adopts the group's node,
    // while the scale stays without one and leaves the node at 1.
    group->add(fade);
    group->add(scale);
    frame(100);
    EXPECT_EQ(target->getAlpha(), 0.0f);
    EXPECT_EQ(target->getScaleX(), 1.0f);
    EXPECT_EQ(fade->getClient().get(), target);
    EXPECT_EQ(scale->getClient().get(), nullptr);
}

TEST_F(PropertyModifierTest, ANodeWithoutDrawingSettingsIsNoClient)
{
    GameNode* plain = node("plain");
    auto fade = attach(std::make_shared<ModifierAlpha>(100, 0.0f, 1.0f));
    fade->setClient(plain);
    // A plain node has no graphics settings to write alpha into, so binding it leaves the client
    // empty.
    EXPECT_EQ(fade->getClient().get(), nullptr);
    fade->atEnd(probe("after", 100));
    // With no client the 100 ms still count down, and the remaining 50 reach the follower. A chain
    // is not held up by an unusable node.
    frame(150);
    EXPECT_TRUE(fade->isDoneBitSet()) << "it runs its time all the same";
    EXPECT_EQ(takeLog(), "after:start after:50");
}

TEST_F(PropertyModifierTest, ADestroyedClientRemovesTheModifierAndIsNeverTouched)
{
    SmartPtr<GameNode> held(new SpriteNode("doomed"));
    // A plain pointer that does not keep the node alive. After held is reset it must not be used
    // any more.
    auto* target = static_cast<SpriteNode*>(held.get());
    auto fade = attach(std::make_shared<ModifierAlpha>(1000, 0.0f));
    auto rotation = attach(std::make_shared<ModifierRotation>(linearEasing(), 0.0f, 1.0f, 1000));
    fade->setClient(target);
    rotation->setClient(target);
    frame(100);
    held.reset();
    EXPECT_TRUE(fade->isRemoved());
    EXPECT_TRUE(rotation->isRemoved());
    // Finishing them now would write into the dead node; they must find no client.
    fade->finish();
    rotation->finish();
    EXPECT_EQ(fade->getGraphics(), nullptr);
    // The removed modifiers leave the tree with this frame, although the test still holds both of
    // them.
    frame(100);
    EXPECT_FALSE(tree->hasChildren());
}

} // namespace
} // namespace KindTesting
