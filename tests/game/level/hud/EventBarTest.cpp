// The event bar: its value text and fill from start, target and value, the gain sound of a rising
// value, the curtain's slides and the parts' fades, and the icon crossing to Lua by name.
#include "game/level/hud/EventBar.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/scene/modifiers/ModifierRoot.h"
#include "engine/text/labels/Label.h"
#include "tests/support/game/LevelTest.h"
#include "tests/support/game/TestSounds.h"

#include "engine/render/clip/Fans.h"

#include <algorithm>
#include <memory>
#include <string>

namespace gametest
{
namespace
{

// A 100 × 20 fill bar and a 120 × 40 curtain at y 10, below the bar.
constexpr const char* kBarDescription =
    "{class = 'EventBar', name = 'EVENTBAR', children = {"
    "  {class = 'Label', name = 'LABEL_EVENT'},"
    "  {class = 'Label', name = 'LABEL_EVENT_VALUE'},"
    "  {class = 'Sprite', name = 'SPRITE_ICON'},"
    "  {class = 'Sprite', name = 'BAR_EVENT', x = 4, y = 6, width = 100, height = 20},"
    "  {class = 'Sprite', name = 'SPRITE_CURTAIN', y = 10, width = 120, height = 40}}}";

// Builds an event bar from a Lua description, drives it through C++ setters and through the Lua
// global "bar", and checks what its child nodes then show. The sound recorder is made on the
// fixture's resources, so it is created after the base set-up and released before the base
// tear-down. Tests of slides and fades advance time with step(), while text, fill, sound and icon
// are checked straight after the change.
class EventBarTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        sounds = std::make_unique<TestSounds>(resources);
        sounds->add("sound", "SND_GAIN_1HEART");
    }

    void TearDown() override
    {
        sounds.reset();
        LevelTest::TearDown();
    }

    // The descriptions name the class 'Label', so its factory has to be there for the bar's two
    // labels to be built.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        LevelTest::registerClasses(objectFactory);
        objectFactory.addFactory("Label", Tovan2::Label::createFactory());
    }

    // Adds the bar to the scene root and publishes it as the global "bar", whatever its name in
    // the description; a second call therefore takes that global over. Null when the description
    // gives no EventBar.
    EventBar* makeBar(const std::string& description = kBarDescription)
    {
        auto* bar = create<EventBar>(description);
        if (bar)
        {
            root->addChild(bar);
            publish("bar", bar);
        }
        return bar;
    }

    // Counts the plays that sounding() lists, so the tests compare running totals: a silent step
    // must leave the number as it was.
    int gainSounds() const
    {
        int count = 0;
        for (const TestSounds::Play& play : sounds->sounding())
            count += play.id == "SND_GAIN_1HEART:sound" ? 1 : 0;
        return count;
    }

    std::unique_ptr<TestSounds> sounds;
};

TEST_F(EventBarTest, TheValueTextFollowsTheDisplayFlags)
{
    struct Case
    {
        float value;
        bool asInteger;
        bool showTarget;
        bool showValue;
        const char* text;
    };
    // Integers drop the fraction towards zero, so 2.9 gives "2" and -2.9 gives "-2"; otherwise two
    // decimals are shown. Showing the target brings the value with it even when showValue is off.
    // Neighbouring rows with the same value check that a change of flags alone still gives a new
    // text.
    const Case cases[] = {
        {12.0f, true, true, true, "12/20"},  {12.0f, false, true, true, "12.00/20.00"},
        {2.9f, true, false, true, "2"},      {-2.9f, true, false, true, "-2"},
        {12.0f, true, true, false, "12/20"}, {12.0f, true, false, false, ""},
        {2.5f, false, false, true, "2.50"},  {2.5f, false, false, false, ""},
    };
    EventBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    bar->setTargetValue(20.0f);
    for (const Case& c : cases)
    {
        bar->setShowAsInteger(c.asInteger);
        bar->setShowTarget(c.showTarget);
        bar->setShowValue(c.showValue);
        bar->setValue(c.value);
        EXPECT_EQ(bar->getValueLabel()->getText().str(), c.text) << c.value << " " << c.asInteger;
    }
}

TEST_F(EventBarTest, TheFillShowsTheProgressBetweenStartAndTarget)
{
    // Progress is (value - start) / (target - start), unclamped: 5 between 10 and 20 gives -0.5.
    // clipWidth is that share of the 100 wide bar and may also leave its range.
    struct Case
    {
        float start;
        float target;
        float value;
        float progress;
        float clipWidth;
    };
    const Case cases[] = {
        {0.0f, 20.0f, 12.0f, 0.6f, 60.0f},
        {5.0f, 5.0f, 1.0f, 1.0f, 100.0f},   // no span: full, never a division by zero
        {0.0f, 10.0f, 15.0f, 1.5f, 150.0f}, // beyond the target: more than the whole bar
        {10.0f, 20.0f, 5.0f, -0.5f, -50.0f},
    };
    EventBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases)
    {
        bar->setStartValue(c.start);
        bar->setTargetValue(c.target);
        bar->setValue(c.value);
        EXPECT_FLOAT_EQ(bar->getProgress(), c.progress);
        ASSERT_NE(bar->getBar()->getClipRegion(), nullptr);
        const Tovan2::Rectangle_t<float>* clip = bar->getBar()->getClipRegion()->getRect();
        ASSERT_NE(clip, nullptr);
        // The part of the bar (x 4 to 104) inside the clip.
        const float shownFrom = std::max(4.0f, clip->x);
        // Compares only the overlap of clip and bar, so the clip may reach past either end. For
        // 0.6 the overlap runs from 4 to 64, which is 60; the expected -50 and 150 are cut to 0
        // and 100 in the same way.
        const float shownTo = std::min(104.0f, clip->x + clip->width);
        EXPECT_FLOAT_EQ(std::max(0.0f, shownTo - shownFrom), std::min(100.0f, std::max(0.0f, c.clipWidth)))
            << c.value;
    }
}

TEST_F(EventBarTest, OnlyARisingValuePlaysTheGainSound)
{
    EventBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    run("bar:incValue(1)");
    EXPECT_EQ(gainSounds(), 1);
    // The decrement returns the value to 0 and the assignment leaves it there, so this covers both
    // a falling and an unchanged value.
    run("bar:decValue(1)");
    run("bar.value = 0");
    EXPECT_EQ(gainSounds(), 1);
    // Setting progress sets the value behind it: 10 + 0.5 × (30 - 10) = 20. That is a rise from 0,
    // hence the second sound.
    run("bar.startValue = 10; bar.targetValue = 30; bar.progress = 0.5");
    EXPECT_DOUBLE_EQ(number("bar.value"), 20.0);
    EXPECT_EQ(gainSounds(), 2);
    // The flag silences the sound only; the value still goes up to 21.
    run("bar.soundOnProgress = false; bar:incValue(1)");
    EXPECT_EQ(gainSounds(), 2);
    EXPECT_DOUBLE_EQ(number("bar.value"), 21.0);
}

// The curtain rises by its own height, 40, from its described y of 10, and the parts fade from 0
// to 1; both are half done after 500 ms.
TEST_F(EventBarTest, TheCurtainSlidesFromWhereItStandsWhileThePartsFadeIn)
{
    EventBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getLabel()->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(bar->getBar()->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(bar->getCurtainBaseY(), 10.0f);

    run("bar:activate()");
    step(500);
    EXPECT_NEAR(bar->getCurtain()->getY(), 10.0f - 20.0f, 1.0f);
    EXPECT_NEAR(bar->getLabel()->getAlpha(), 0.5f, 0.02f);
    EXPECT_NEAR(bar->getValueLabel()->getAlpha(), 0.5f, 0.02f);
    // Halfway up it turns and is down again after the half it rose.
    run("bar:deactivate()");
    step(250);
    EXPECT_NEAR(bar->getCurtain()->getY(), 10.0f - 10.0f, 1.0f);
    // Together with the 250 ms before, this goes just past the 500 ms the curtain needs to come
    // down, so the exact base position can be expected.
    step(260);
    EXPECT_FLOAT_EQ(bar->getCurtain()->getY(), 10.0f);
    step(600);
    // The fade went on to the end; deactivating keeps the parts' alpha.
    EXPECT_FLOAT_EQ(bar->getLabel()->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(bar->getBar()->getAlpha(), 1.0f);
}

// Scripts read and write the icon as a string. The picture in "shared" reads back as its bare
// name, while the one in "level1" carries its section, and either string can be assigned again
// without changing the icon.
TEST_F(EventBarTest, TheIconCrossesAsAnImageName)
{
    addImage("level1", "EVENT_ICON", 8, 8);
    addImage("shared", "OTHER_ICON", 8, 8);
    EventBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(run("return bar.icon").isNil());
    run("bar.icon = 'OTHER_ICON'");
    EXPECT_EQ(text("bar.icon"), "OTHER_ICON");
    const auto shown = bar->getIconSprite()->getImage();
    ASSERT_NE(shown, nullptr);
    // A number is no image; writing back what was read sets the same image.
    run("bar.icon = 42");
    // The same pointer as before shows that the number neither cleared nor replaced the picture.
    EXPECT_EQ(bar->getIconSprite()->getImage(), shown);
    run("bar.icon = bar.icon");
    EXPECT_EQ(bar->getIconSprite()->getImage(), shown);
    // By name in the player's level section.
    bar->setIconByName("EVENT_ICON");
    EXPECT_EQ(text("bar.icon"), "EVENT_ICON:level1");
    EXPECT_NE(bar->getIconSprite()->getImage(), shown);
    run("bar.icon = bar.icon");
    EXPECT_EQ(text("bar.icon"), "EVENT_ICON:level1");
    EXPECT_EQ(run("return type(bar.icon)").asStdString(), "string");
}

TEST_F(EventBarTest, AnEmptyDescriptionIdEmptiesTheTextAndMissingPartsStayOff)
{
    EventBar* bar = makeBar();
    ASSERT_NE(bar, nullptr);
    bar->setDescriptionText("old");
    run("bar.description = ''");
    EXPECT_EQ(bar->getDescription(), "");

    // This bar has no children, so every call below that would touch a label, icon, fill or
    // curtain finds none.
    EventBar* bare = makeBar("{class = 'EventBar', name = 'BARE'}");
    ASSERT_NE(bare, nullptr);
    // makeBar has just published the bare bar under this name too; clearing it leaves "bare" as
    // the global the script uses.
    run("bar = nil");
    publish("bare", bare);
    run("bare:incValue(3); bare:activate(); bare:deactivate(); bare.icon = 'NONE'; bare.description = 'X'");
    step(100);
    // The value is kept by the bar itself and counts without any parts, whereas the description
    // has no label to hold it and reads back empty.
    EXPECT_FLOAT_EQ(bare->getValue(), 3.0f);
    EXPECT_EQ(bare->getDescription(), "");
}

} // namespace
} // namespace gametest
