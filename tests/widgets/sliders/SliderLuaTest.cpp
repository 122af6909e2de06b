// The slider as scripts see it: its Lua class and properties, "valueChanged" in its table before a
// native callback, descriptions with a thumb given as an object or a table, saving, and reset.
#include "engine/core/lua/LuaTableRef.h"
#include "engine/widgets/WidgetClasses.h"
#include "tests/widgets/sliders/SliderFixture.h"

namespace slidertest
{
namespace
{

// Drives sliders through Lua and checks the effect on the C++ object. The scripted tests build a
// slider from a table description and publish its Lua table as the global "slider", so that code
// passed to run() and the returned pointer work on the same object. The remaining tests go through
// a factory, saveToLua() and set(), or property nodes, without that global. Reported values are
// collected only once record() has installed the native callback on a slider.
class SliderLuaTest : public SliderFixture
{
protected:
    // Returns null and leaves the global "slider" as it was when the description creates no
    // slider, so callers assert on the pointer before running scripts that use the global.
    Slider* publishedSlider(const std::string& description)
    {
        Slider* slider = create<Slider>(description);
        if (slider)
        {
            // push() puts the slider's table on top of the stack and lua_setglobal pops it, which
            // leaves the stack balanced.
            slider->getLuaTable().push();
            lua_setglobal(L, "slider");
        }
        return slider;
    }

    // The global goes before the base class tears down, while there is still a Lua state to run
    // code in; without a state there is nothing to clear.
    void TearDown() override
    {
        if (L)
            run("slider = nil");
        SliderFixture::TearDown();
    }

    static int countKeys(const LuaVar& table) { return table.countElements(); }
};

TEST_F(SliderLuaTest, PropertiesReachTheSlider)
{
    Slider* slider = publishedSlider("{class = 'Slider', width = 100, height = 10, minX = 10, maxX = 90,"
                                     " minY = 5, maxY = 5}");
    ASSERT_NE(slider, nullptr);
    // In the range 2 to 4 the value 3 lies halfway, so the thumb holder lands at x = 10 + 0.5 *
    // (90 - 10) = 50. Switching to vertical leaves the positions given in the description alone.
    run("slider.maxValue = 4; slider.minValue = 2; slider.value = 3; slider.vertical = true");
    EXPECT_EQ(slider->getMaxValue(), 4.0f);
    EXPECT_EQ(slider->getMinValue(), 2.0f);
    EXPECT_EQ(slider->getValue(), 3.0f);
    EXPECT_TRUE(slider->isVertical());
    EXPECT_EQ(slider->getThumbHolder()->getLocation(), PointF(50, 5));
    EXPECT_EQ(run("return slider:getValue()").toNumber(), 3.0);
    EXPECT_EQ(run("return slider.totalWidth").toNumber(), 100.0);
    EXPECT_EQ(run("return slider.totalHeight").toNumber(), 10.0);
    EXPECT_TRUE(run("return slider.button == nil and slider:getIncreaseButton() == nil").toBool());

    // The method takes two numbers, the property a table with x and y; both forms must reach the
    // same kind of point.
    run("slider:setMinPos(1, 2); slider.maxPos = {x = 30, y = 40}");
    EXPECT_EQ(slider->getMinPos(), PointF(1, 2));
    EXPECT_EQ(slider->getMaxPos(), PointF(30, 40));
    // Positions move no thumb until the value places it again.
    EXPECT_EQ(slider->getThumbHolder()->getLocation(), PointF(50, 5));
    // Packs both coordinates into one number: 1 * 10 + 2 = 12, where swapped coordinates would
    // give 21.
    EXPECT_EQ(run("local p = slider.minPos; return p.x * 10 + p.y").toNumber(), 12.0);
    run("slider.enabled = false");
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(run("return slider:isEnabled()").toBool());
}

// A callable "valueChanged" in the slider's table runs as a method with the target; the native
// callback runs only while the field holds nothing callable.
TEST_F(SliderLuaTest, ValueChangedInTheTableComesBeforeTheNativeCallback)
{
    Slider* slider = publishedSlider("{class = 'Slider'}");
    ASSERT_NE(slider, nullptr);
    record(slider);
    run("changes = {}; function slider:valueChanged(target) changes[#changes + 1] = self.value end");
    // The second 0.25 equals the stored value and is no change, so three assignments make two
    // entries. Both values are exact as floats, which lets the entry be compared with 0.5
    // directly.
    run("slider.value = 0.25; slider.value = 0.25; slider:setValue(0.5)");
    EXPECT_EQ(run("return #changes").toInt(), 2);
    EXPECT_EQ(run("return changes[2]").toNumber(), 0.5);
    EXPECT_TRUE(reported().empty());
    // A number cannot be called, so the next change falls through to the native callback.
    run("slider.valueChanged = 7");
    slider->setValue(0.75f);
    EXPECT_EQ(reported(), std::vector<float>{0.75f});
    // TearDown() clears only "slider"; other globals are dropped by the test that made them.
    run("changes = nil");
}

TEST_F(SliderLuaTest, ThumbComesFromATableOrAButtonObject)
{
    // Value 0.5 of the default range 0 to 1 on a track from 0 to 60 puts the holder at x = 30; y
    // stays 0 because no minY or maxY is given.
    Slider* fromTable = publishedSlider("{class = 'Slider', width = 60, height = 8, minX = 0, maxX = 60,"
                                        " value = 0.5, button = {class = 'Button', width = 6, height = 6}}");
    ASSERT_NE(fromTable, nullptr);
    Button* thumb = fromTable->getButton();
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->getParent(), fromTable->getThumbHolder());
    EXPECT_FALSE(thumb->isSelfInputActive());
    EXPECT_EQ(fromTable->getThumbHolder()->getLocation(), PointF(30, 0));
    // The comparison with nil is needed because two nils would also be equal.
    EXPECT_TRUE(run("return slider.button == slider:getButton() and slider.button ~= nil").toBool());

    // An existing button object becomes the thumb; the old thumb is marked for removal.
    run("other = root:newChild{class = 'Button', width = 4, height = 4}; slider:set{button = other}");
    // The button started as a child of the root, so finding it under the thumb holder shows that
    // it was moved there.
    Button* other = fromTable->getButton();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, thumb);
    EXPECT_EQ(other->getParent(), fromTable->getThumbHolder());
    EXPECT_FALSE(other->isSelfInputActive());
    EXPECT_TRUE(thumb->isObsolete());

    // A node of another class gives no thumb.
    run("plain = root:newChild{class = 'Sprite'}; slider:set{button = plain}; other = nil; plain = nil");
    EXPECT_EQ(fromTable->getButton(), nullptr);
    EXPECT_TRUE(other->isObsolete());
}

// The application's one registration point knows both classes by name.
TEST_F(SliderLuaTest, WidgetClassesMakeSlidersAndScrollPanels)
{
    ObjectFactory widgets(host.get());
    registerWidgetClasses(widgets);
    LuaVar description = LuaVar::newTable(host.get());
    // One table serves both classes; only its "class" key is overwritten between the two calls.
    description["class"] = "Slider";
    EXPECT_NE(dynamic_cast<Slider*>(widgets.createFromLua(description).get()), nullptr);
    description["class"] = "ScrollPanel";
    EXPECT_NE(dynamic_cast<ScrollPanel*>(widgets.createFromLua(description).get()), nullptr);
}

TEST_F(SliderLuaTest, DefaultSliderSavesNoKeysOfItsOwn)
{
    SmartPtr<Slider> slider(new Slider());
    SmartPtr<Sprite> sprite(new Sprite());
    LuaVar saved(host.get());
    slider->saveToLua(saved);
    LuaVar plain(host.get());
    sprite->saveToLua(plain);
    // A plain sprite gives the number of keys to expect. Equal counts could still hide one key
    // standing in for another, so the slider's keys are also looked up by name.
    EXPECT_EQ(countKeys(saved), countKeys(plain));
    for (const char* key :
         {"enabled", "vertical", "minX", "minY", "maxX", "maxY", "minValue", "maxValue", "value"})
        EXPECT_TRUE(LuaVar(saved[key]).isNil()) << key;
}

// What a slider saves describes it again.
TEST_F(SliderLuaTest, SavedKeysDescribeTheSliderAgain)
{
    struct Case
    {
        const char* key;
        double value;
    };
    // Each value differs from the slider's default, since a default is not saved; maxValue is
    // therefore 0, not 1. All are exact as floats, so they come back equal as doubles.
    const Case cases[] = {{"minX", 3},     {"minY", -4},    {"maxX", 50},  {"maxY", 7},
                          {"minValue", 1}, {"maxValue", 0}, {"value", 0.5}};
    // What any node saves, without the slider's keys.
    SmartPtr<Slider> plain(new Slider());
    LuaVar plainSaved(host.get());
    plain->saveToLua(plainSaved);
    const int baseKeys = countKeys(plainSaved);
    for (const Case& c : cases)
    {
        // A new slider for each key keeps earlier keys from adding to the count.
        SmartPtr<Slider> slider(new Slider());
        LuaVar description = LuaVar::newTable(host.get());
        description[c.key] = c.value;
        slider->set(description);
        LuaVar saved(host.get());
        slider->saveToLua(saved);
        EXPECT_EQ(LuaVar(saved[c.key]).toNumber(), c.value) << c.key;
        // One key more than a default slider saves: the key that was set and no other.
        EXPECT_EQ(countKeys(saved), baseKeys + 1) << c.key;
    }
    SmartPtr<Slider> flags(new Slider());
    LuaVar description = LuaVar::newTable(host.get());
    // Both flags are set against their defaults, enabled being on and vertical off.
    description["enabled"] = false;
    description["vertical"] = true;
    flags->set(description);
    LuaVar saved(host.get());
    flags->saveToLua(saved);
    EXPECT_FALSE(LuaVar(saved["enabled"]).toBool());
    EXPECT_TRUE(LuaVar(saved["vertical"]).toBool());
}

TEST_F(SliderLuaTest, ResetDropsTheButtonsAndKeepsTheHolder)
{
    auto description = node("SLIDER", "Slider");
    value(description, "width", "40");
    value(description, "height", "10");
    value(description, "maxvalue", "5");
    value(description, "enabled", "false");
    description->add(buttonNode("button", 10, 10, "center"));
    description->add(buttonNode("incbutton", 10, 10, "topleft"));
    description->add(buttonNode("decbutton", 10, 10, "topleft"));
    Slider* slider = fromProperties<Slider>(description);
    ASSERT_NE(slider, nullptr);
    slider->setValue(3.0f);
    // These references keep the buttons alive after the slider lets go of them, so their obsolete
    // mark can still be read.
    SmartPtr<Button> thumb(slider->getButton());
    SmartPtr<Button> increase(slider->getIncreaseButton());
    GameNode* holder = slider->getThumbHolder();
    slider->reset();
    EXPECT_TRUE(thumb->isObsolete());
    EXPECT_TRUE(increase->isObsolete());
    EXPECT_EQ(slider->getButton(), nullptr);
    EXPECT_EQ(slider->getIncreaseButton(), nullptr);
    EXPECT_EQ(slider->getDecreaseButton(), nullptr);
    EXPECT_EQ(slider->getThumbHolder(), holder);
    EXPECT_EQ(holder->getParent(), slider);
    EXPECT_EQ(holder->getLocation(), PointF(0, 0));
    EXPECT_EQ(slider->getValue(), 0.0f);
    EXPECT_EQ(slider->getMaxValue(), 1.0f);
    EXPECT_TRUE(slider->isEnabled());
    // The track built from the definition is gone too; reset leaves both ends of the segment to be
    // set again.
    EXPECT_EQ(slider->getMaxPos(), PointF(0, 0));
}

TEST_F(SliderLuaTest, PropertyFlagsAreOnUnlessFalse)
{
    // Empty text counts as on, just like "1". As enabled starts on and vertical off, "false"
    // proves itself on the first and the other texts on the second.
    const std::pair<const char*, bool> cases[] = {{"false", false}, {"true", true}, {"1", true}, {"", true}};
    for (const auto& [text, on] : cases)
    {
        auto description = node("SLIDER", "Slider");
        value(description, "enabled", text);
        value(description, "vertical", text);
        Slider* slider = fromProperties<Slider>(description);
        ASSERT_NE(slider, nullptr);
        // The quotes keep the empty text visible in a failure message.
        EXPECT_EQ(slider->isEnabled(), on) << '"' << text << '"';
        EXPECT_EQ(slider->isVertical(), on) << '"' << text << '"';
    }
}

} // namespace
} // namespace slidertest
