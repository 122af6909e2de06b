// Buttons made and changed from Lua descriptions and property nodes, saved back to Lua, reset, and
// animated with the "enabled" keyword; the Lua class "Button".
#include "tests/widgets/buttons/ButtonTestSupport.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"

namespace widgettest
{
namespace
{

// Tests how a button takes its settings in and gives them out again. Lua descriptions go through
// the factory and leave the button under the root, where scripts reach it as root:getChild('b');
// other buttons are made with new and held by keep, then filled by set, loadFromProperties or
// parseAnimation. The helpers flatten sounds and fire keys into one string, so a single comparison
// also catches an entry too many or in the wrong order. Tests that put the button in the Lua
// global b set it to nil again, so that no script reference is left when TearDown collects
// garbage.
class ButtonDescription : public WidgetTest
{
protected:
    // The sound table as "id=name" pairs of the ids buttons know, in a fixed order.
    static std::string soundsOf(const Button& button)
    {
        std::string text;
        // A Lua table has no order of its own, so this list gives it; a sound stored under an id
        // not named here would go unnoticed.
        for (const char* id : {"click", "over", "disabled", "on", "off", "section"})
        {
            const LuaVar name = button.getSounds()[id];
            if (!name.isNil())
                text += (text.empty() ? "" : " ") + std::string(id) + "=" + name.toString();
        }
        return text;
    }

    // The fire keys' codes, joined by blanks.
    static std::string fireCodes(const Button& button)
    {
        // Codes are written in decimal: '#0D' shows as 13 and 'a' as 97.
        std::string codes;
        for (const KeyStroke& key : button.getFireKeys())
            codes += (codes.empty() ? "" : " ") + std::to_string(key.code);
        return codes;
    }

    static void addValue(PropertyNode& node, const std::string& name, const std::string& text)
    {
        // Each value is typed as a string, even a switch such as "false", so the button has to
        // read the text itself.
        node.add(std::make_shared<PropertyValue>(name, "String", text));
    }
};

TEST_F(ButtonDescription, ADescriptionSetsTheButtonsKeys)
{
    auto* button =
        create<Button>("{class = 'Button', name = 'b', enabled = false, highlightFrame = false, "
                       "sounds = {click = 'c1', over = 'o1'}, overSound = 'o2', disabledSound = 'd', "
                       "soundSection = 'sfx', fireKey = {'#0D', 'a', 5, ''}, inputActive = false, "
                       "hitMaskThreshold = 0.5}");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->hasHighlightFrame());
    // 'over' is given twice, and the key of its own (o2) wins over the sounds table (o1); 'click'
    // stands only in the table and is kept.
    EXPECT_EQ(soundsOf(*button), "click=c1 over=o2 disabled=d section=sfx");
    EXPECT_EQ(fireCodes(*button), "13 97") << "non-strings and empty entries are skipped";
    EXPECT_FALSE(button->isSelfInputActive());
    EXPECT_FLOAT_EQ(button->getThreshold(), 0.5f);
    // Fire keys add up; sounds merge.
    run("root:getChild('b'):set{fireKey = {'b'}, sounds = {click = 'c2'}}");
    // A later set appends 98 for 'b' behind the keys already there, whereas loading from a
    // property node starts the list afresh.
    EXPECT_EQ(fireCodes(*button), "13 97 98");
    EXPECT_EQ(LuaVar(button->getSounds()["click"]).toString(), "c2");
    EXPECT_EQ(LuaVar(button->getSounds()["over"]).toString(), "o2");
}

// A key written on its own, not in a list, is a fire key all the same: a script that names one key
// so must not find its button deaf to it.
TEST_F(ButtonDescription, AFireKeyWrittenOnItsOwnIsOneKey)
{
    auto* button = create<Button>("{class = 'Button', name = 'b', fireKey = '#1B'}");
    ASSERT_NE(button, nullptr);
    // The text after '#' is hexadecimal: 1B is 1 * 16 + 11 = 27.
    EXPECT_EQ(fireCodes(*button), "27");
    run("root:getChild('b'):set{fireKey = 'q'}");
    EXPECT_EQ(fireCodes(*button), "27 113");
}

TEST_F(ButtonDescription, SavedTablesSetTheSameButtonAgain)
{
    auto* button = create<Button>("{class = 'Button', name = 'b', enabled = false, highlightFrame = false, "
                                  "clickSound = 'c', soundSection = 'sfx', fireKey = {'#0D', 'a'}, "
                                  "onClick = 'return 1'}");
    ASSERT_NE(button, nullptr);
    LuaVar saved(host.get());
    button->saveToLua(saved);
    // The type is checked as well, because a missing key would read as nil, which also counts as
    // false in Lua.
    EXPECT_TRUE(LuaVar(saved["enabled"]).isBoolean());
    // Keys are saved as hexadecimal codes whichever way they were written: 'a' is 97, which is 61
    // in hexadecimal. Setting them again therefore gives the same codes.
    EXPECT_EQ(LuaVar(saved["fireKey"]).toDebugString("\t"), "{\n\t\t1 = \"#0D\"\n\t\t2 = \"#61\"\n\t}");
    EXPECT_EQ(LuaVar(saved["__onClickString"]).toString(), "return 1");

    auto* copy = keep(new Button(0.0f, 0.0f, nullptr, nullptr, nullptr));
    copy->set(saved);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(copy->hasHighlightFrame());
    EXPECT_EQ(fireCodes(*copy), "13 97");
    EXPECT_EQ(soundsOf(*copy), "click=c section=sfx");
    // The saved sound table is a copy: changing it leaves the button alone.
    LuaVar savedSounds = saved["sounds"];
    // savedSounds refers to the table inside saved, so this write would reach the button if the
    // two shared one table.
    savedSounds["click"] = "other";
    EXPECT_EQ(LuaVar(button->getSounds()["click"]).toString(), "c");

    // An untouched button saves only what always goes along.
    auto* plain = keep(new Button(0.0f, 0.0f, nullptr, nullptr, nullptr));
    LuaVar plainSaved(host.get());
    plain->saveToLua(plainSaved);
    EXPECT_TRUE(LuaVar(plainSaved["enabled"]).isNil());
    EXPECT_TRUE(LuaVar(plainSaved["sounds"]).isNil());
    EXPECT_TRUE(LuaVar(plainSaved["fireKey"]).isNil());
    // The highlight setting is saved even at its default, unlike enabled, which is left out while
    // the button is enabled.
    EXPECT_TRUE(LuaVar(plainSaved["highlightFrame"]).toBool());
}

TEST_F(ButtonDescription, PropertyNodesSetTheButtonsKeys)
{
    PropertyNode node("BUTTON_OK", "Node");
    addValue(node, "class", "Button");
    addValue(node, "enabled", "false");
    addValue(node, "highlightFrame", "false");
    addValue(node, "clicksound", "c");
    addValue(node, "oversound", "o");
    addValue(node, "disabledsound", "d");
    addValue(node, "soundsection", "sfx");
    // Split at the commas this gives four pieces; blanks around them are dropped and the two empty
    // ones skipped, leaving 13 and 97.
    addValue(node, "firekey", " #0D, a ,, ");
    auto* button = keep(new Button(0.0f, 0.0f, nullptr, nullptr, nullptr));
    // Without the replacement, 'z' would show up as 122 in the codes below.
    button->addFireKey("z");
    button->loadFromProperties(&node);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->hasHighlightFrame());
    EXPECT_EQ(fireCodes(*button), "13 97") << "the property replaces earlier fire keys";
    EXPECT_EQ(soundsOf(*button), "click=c over=o disabled=d section=sfx");
    LuaVar saved(host.get());
    button->saveToLua(saved);
    EXPECT_EQ(LuaVar(saved["fireKey"]).toDebugString("\t"), "{\n\t\t1 = \"#0D\"\n\t\t2 = \"#61\"\n\t}");
}

TEST_F(ButtonDescription, ResetKeepsOnlyTheHighlightSettingAndOnClick)
{
    auto* button = create<Button>("{class = 'Button', name = 'b', enabled = false, highlightFrame = false, "
                                  "clickSound = 'c', fireKey = {'a'}, modal = true, onClick = 'return 1'}");
    ASSERT_NE(button, nullptr);
    button->setStateFlag(Button::stateOver, true);
    button->reset();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->getState(), 0);
    EXPECT_EQ(button->getFireKeys().size(), 0);
    EXPECT_TRUE(button->getSounds().isTable());
    // After a reset the sounds are an empty table, not nil, so indexing them by id still works.
    EXPECT_EQ(button->getSounds().countElements(), 0);
    EXPECT_FALSE(button->isModal());
    EXPECT_FALSE(button->hasHighlightFrame());
    EXPECT_TRUE(LuaVar(button->getLuaTable()["onClick"]).isFunction());
    // The listener's own reset is the whole button's.
    button->addFireKey("a");
    // The key is added again first, since the reset above had already emptied the list and the
    // check would otherwise prove nothing.
    static_cast<iInputListener*>(button)->resetInputSettings();
    EXPECT_EQ(button->getFireKeys().size(), 0);
}

TEST_F(ButtonDescription, TheLuaClassReachesTheButtonsMembers)
{
    auto* button = create<Button>("{class = 'Button', name = 'b'}");
    ASSERT_NE(button, nullptr);
    run("b = root:getChild('b')");
    EXPECT_TRUE(truth("b.enabled"));
    run("b.enabled = false");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(truth("b:isEnabled()"));
    run("b:setEnabled(true)");
    EXPECT_TRUE(button->isEnabled());
    run("b.hitMaskThreshold = 0.25");
    EXPECT_FLOAT_EQ(button->getThreshold(), 0.25f);
    // 0.25 is exact in binary, so the trip through a float loses nothing and can be compared as a
    // double.
    EXPECT_DOUBLE_EQ(number("b.hitMaskThreshold"), 0.25);
    run("b:setSoundId('over', 'hum')");
    EXPECT_EQ(LuaVar(button->getSounds()["over"]).toString(), "hum");
    run("b:setSoundId('over', '')");
    // An empty name removes the entry instead of storing an empty string.
    EXPECT_TRUE(LuaVar(button->getSounds()["over"]).isNil());
    EXPECT_TRUE(truth("getClass('Button').__getters.enabled == getClass('Button').isEnabled"));
    // Each run overwrites lastOutput, so this looks only at what the line just above printed.
    EXPECT_EQ(lastOutput.find("traceback"), std::string::npos) << lastOutput;
    run("b = nil");
}

TEST_F(ButtonDescription, TheEnabledKeywordSwitchesTheButtonWhenTheAnimationGetsThere)
{
    // Four frames are needed because the disabled button shows frame 3, the last of 0 to 3.
    auto* button = keep(new Button(0.0f, 0.0f, nullptr, nullptr, makeImage(4)));
    // The sequence has to be open before parseAnimation, or the description has nowhere to go in
    // the tree.
    beginSequence();
    std::shared_ptr<Modifier> out;
    button->parseAnimation(out, tree.get(), run("return {enabled = false}"), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(button->isEnabled()) << "nothing happens before the animation runs";
    frame(10);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getFrame(), 3);
    // A value of another type adds nothing.
    std::shared_ptr<Modifier> none;
    // The number 1 is true in Lua, yet only a boolean is taken here, so the modifier stays null.
    button->parseAnimation(none, tree.get(), run("return {enabled = 1}"), 0);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ButtonDescription, TheFactoryRegistersTheClassWithSpriteAsBase)
{
    EXPECT_TRUE(truth("getClass('Button') ~= nil"));
    auto* button = create<Button>("{class = 'Button', name = 'b', x = 5, y = 6}");
    // create casts to Button, so null here can also mean that the factory made a node of another
    // type.
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->getX(), 5.0f);
    run("b = root:getChild('b')");
    EXPECT_TRUE(truth("b.setAlpha ~= nil and b.setSoundId ~= nil"));
    run("b = nil");
}

} // namespace
} // namespace widgettest
