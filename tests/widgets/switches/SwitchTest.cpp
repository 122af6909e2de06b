// Check boxes and radio groups: toggling by click, groups across dialogs, frames of the checked
// half, the "on" and "off" sounds, the extra label, descriptions, reset and the Lua class.
#include "engine/widgets/switches/Switch.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/text/labels/Label.h"
#include "tests/widgets/buttons/ButtonTestSupport.h"

namespace widgettest
{
namespace
{

using LoggingSwitch = SoundLogging<Switch>;

// One log of everything a click does, in order: native calls, sounds and Lua notes.
std::string& events()
{
    // Built on first use and shared by all tests of this program, so it keeps its text between
    // tests until SetUp or takeEvents clears it.
    static std::string log;
    return log;
}

// Handed to newSwitch's constructor call as the native callback. The sender is read from the
// second argument; the cast yields null when that is not a GameNode, and the log then says "nil"
// instead of crashing.
void noteNative(BaseObject* /*target*/, BaseObject* argument)
{
    auto* widget = dynamic_cast<GameNode*>(argument);
    events() += "native " + (widget ? widget->getName() : std::string("nil")) + ";";
}

// Lua's note(text): appends the text to the same log.
int luaNote(lua_State* state)
{
    // lua_tostring returns null for a value that is neither a string nor a number, and building a
    // std::string from null is undefined, hence the "?".
    const char* text = lua_tostring(state, 1);
    events() += std::string(text ? text : "?") + ";";
    return 0;
}

// Puts each sound request into the shared log before passing it on to Switch, so a test can
// compare the place of a sound among the callbacks with one string.
class EventSwitch : public Switch
{
public:
    using Switch::Switch;
    void playSound(const std::string& id) override
    {
        events() += "sound " + getName() + " " + id + ";";
        Switch::playSound(id);
    }
};

class SwitchTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        events().clear();
        lua_register(L, "note", &luaNote);
        // Tests below compare the registry's size with exact numbers, and a leftover switch in the
        // same group would also be unchecked by them, so each test has to start from an empty
        // registry.
        ASSERT_TRUE(Switch::getRegistry().empty()) << "a switch of another test is still alive";
    }

    void TearDown() override
    {
        // The Lua globals go first, so that no script variable still refers to a switch or label
        // when the base fixture tears down. The registry is checked after that, when no switch may
        // be left.
        run("a = nil; b = nil; c = nil; s = nil; lbl = nil");
        WidgetTest::TearDown();
        EXPECT_TRUE(Switch::getRegistry().empty());
    }

    // A switch at (10, 10) with frames of 40 × 20, its Lua callbacks noting themselves.
    EventSwitch* newSwitch(const std::string& name, int group = Switch::NO_GROUP, int frames = 8)
    {
        // With the default of 8 frames the unchecked states use frames 0 to 3 and the checked ones
        // 4 to 7.
        auto* made = keep(new EventSwitch(10.0f, 10.0f, nullptr, &noteNative, makeImage(frames)));
        made->setName(name);
        made->setGroup(group);
        publish(name, made);
        // The chunk reaches the switch through the global that publish has just set, so publish
        // must come first and the name must be a valid Lua identifier. For "a" it begins
        // "a.checkedChanged = function(self)".
        run(name +
            ".checkedChanged = function(self) note('changed ' .. self.name .. ' ' .. "
            "tostring(self.checked)) end; " +
            name + ".onClick = function(self) note('click ' .. self.name) end");
        return made;
    }

    // Calls the two handlers directly, without routing through the tree and without a move
    // beforehand, so the hover flag is not set by a mouse move here.
    static void click(Button* widget, float x = kInX, float y = kInY)
    {
        MouseMessageData pressed = mouseAt(x, y, true);
        widget->onMouseLeftDown(&pressed);
        MouseMessageData released = mouseAt(x, y, false);
        widget->onMouseLeftUp(&released);
    }

    // Empties the log as it reads it, so each comparison covers just what happened since the
    // previous call.
    static std::string takeEvents()
    {
        std::string text = events();
        events().clear();
        return text;
    }
};

TEST_F(SwitchTest, FramesComeFromTheCheckedHalfOfTheImage)
{
    using B = Button;
    struct Case
    {
        int frames; // 0: no image
        bool grouped;
        bool react;
        bool checked;
        int state;
        int frame;
    };
    // With 8 frames the checked half starts at 8 / 2 = 4: over adds 1 and gives 5, over with
    // pressed gives 6, disabled gives 7. A checked switch in a group stays on 4 unless it reacts
    // when checked. A single frame gives 0 in either half, and without an image there is no half
    // to add, so over stays 1.
    const Case cases[] = {
        {8, false, false, false, B::stateOver, 1},
        {8, false, false, true, 0, 4},
        {8, false, false, true, B::stateOver, 5},
        {8, false, false, true, B::stateOver | B::statePressed, 6},
        {8, false, false, true, B::stateDisabled, 7},
        {8, true, false, true, B::stateOver | B::statePressed, 4},
        {8, true, false, true, B::stateDisabled, 4},
        {8, true, true, true, B::stateOver, 5},
        {8, true, false, false, B::stateOver, 1},
        {1, false, false, true, B::stateOver, 0},
        {1, true, true, true, B::stateDisabled, 0},
        {0, false, false, true, B::stateOver, 1},
    };
    for (const Case& c : cases)
    {
        auto* subject =
            keep(new Switch(0.0f, 0.0f, nullptr, nullptr, c.frames ? makeImage(c.frames) : nullptr));
        subject->setGroup(c.grouped ? 7 : Switch::NO_GROUP);
        subject->setReactWhenChecked(c.react);
        subject->setChecked(c.checked);
        // Writes each flag on or off on its own, so a case can combine them, as over with pressed
        // does.
        for (int flag : {B::stateOver, B::statePressed, B::stateDisabled})
            subject->setStateFlag(flag, (c.state & flag) != 0);
        EXPECT_EQ(subject->getFrame(), c.frame)
            << c.frames << " frames, grouped " << c.grouped << ", react " << c.react << ", checked "
            << c.checked << ", state " << c.state;
    }
}

TEST_F(SwitchTest, ALoneCheckBoxTogglesOnEachClick)
{
    auto* box = newSwitch("a");
    click(box);
    EXPECT_TRUE(box->isChecked());
    // The whole order of a toggling click: the click sound, checkedChanged with the new value
    // already in place, the native callback, the "on" or "off" sound, and onClick last.
    EXPECT_EQ(takeEvents(), "sound a click;changed a true;native a;sound a on;click a;");
    // Equality, not a bit test: neither the pressed nor the hover flag may remain after the
    // release, which is why the frame is 4, the plain checked one.
    EXPECT_EQ(box->getState(), Button::stateChecked);
    EXPECT_EQ(box->getFrame(), 4);
    click(box);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(takeEvents(), "sound a click;changed a false;native a;sound a off;click a;");
}

TEST_F(SwitchTest, CheckingARadioButtonUnchecksItsGroupInOtherDialogs)
{
    SmartPtr<Dialog> first(new Dialog(nullptr));
    SmartPtr<Dialog> second(new Dialog(nullptr));
    auto* a = newSwitch("a", 3);
    auto* b = newSwitch("b", 3);
    auto* c = newSwitch("c", 4);
    // The two members of group 3 sit in different dialogs, so b can uncheck a just by way of
    // something wider than its own dialog.
    first->addComponent(a, false);
    second->addComponent(b, false);
    second->addComponent(c, false);
    c->setChecked(true);
    a->setChecked(true);
    // Discards what the setup logged, since setChecked runs checkedChanged as a click does.
    takeEvents();

    click(b);
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    EXPECT_TRUE(c->isChecked()) << "another group is left alone";
    // The old choice is unchecked before the new one reports its change, so a script handling b's
    // change already finds a unchecked. Switch a gets checkedChanged alone, with no native call
    // and no sound.
    EXPECT_EQ(takeEvents(), "sound b click;changed a false;changed b true;native b;sound b on;click b;");

    // Clicking the checked one keeps it checked, silently, but still tells Lua.
    click(b);
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(takeEvents(), "sound b click;click b;");

    // Setting the state it has calls nothing.
    b->setChecked(true);
    EXPECT_EQ(takeEvents(), "");
}

TEST_F(SwitchTest, AGroupIsFoundAmongLiveSwitchesOnly)
{
    auto* a = newSwitch("a", 2);
    {
        // This pointer is the switch's one owner, so leaving the block destroys it while it is
        // still checked in group 2.
        SmartPtr<Switch> gone(new Switch(0.0f, 0.0f, nullptr, nullptr, nullptr));
        gone->setGroup(2);
        gone->setChecked(true);
        EXPECT_EQ(Switch::getRegistry().size(), 2u);
    }
    EXPECT_EQ(Switch::getRegistry().size(), 1u);
    // Checking a walks the group; an entry left behind by the destroyed switch would be a dangling
    // pointer here.
    a->setChecked(true);
    EXPECT_TRUE(a->isChecked());
}

TEST_F(SwitchTest, ACheckedChangedThatDestroysASiblingIsSafe)
{
    auto* a = newSwitch("a", 5);
    auto* b = new Switch(0.0f, 0.0f, nullptr, nullptr, nullptr);
    auto* c = new Switch(0.0f, 0.0f, nullptr, nullptr, nullptr);
    SmartPtr<Switch> holdB(b);
    // The one reference to c, so clearing it from the callback frees c at that moment.
    SmartPtr<Switch> holdC(c);
    b->setGroup(5);
    c->setGroup(5);
    c->setChecked(true);
    // Checking b unchecks c, which leaves b as the checked member whose callback will run when a
    // is checked. The callback is set later, so this step does not trigger it.
    b->setChecked(true);
    // Unchecking b frees c, which comes after it in the walk.
    publish("b", b);
    // A lambda passed as a Lua C function cannot capture, so it reaches holdC through this static
    // pointer. The pointer refers to a local and is valid just while this test runs.
    static SmartPtr<Switch>* release = nullptr;
    release = &holdC;
    lua_register(L, "releaseC",
                 [](lua_State*) -> int
                 {
                     *release = nullptr;
                     return 0;
                 });
    run("b.checkedChanged = function() releaseC() end");
    // Starts the chain: a unchecks b, b's checkedChanged calls releaseC, and c disappears while
    // the group is still being walked.
    a->setChecked(true);
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    // Three switches were made and c is gone, so a and b remain.
    EXPECT_EQ(Switch::getRegistry().size(), 2u);
}

TEST_F(SwitchTest, ADisabledSwitchSoundsOnPressAndReleaseAndStaysAsItIs)
{
    auto* box = newSwitch("a");
    box->setEnabled(false);
    takeEvents();
    click(box);
    EXPECT_FALSE(box->isChecked());
    // One "disabled" sound for the press and one for the release; the click sound, the toggle and
    // both Lua callbacks are missing.
    EXPECT_EQ(takeEvents(), "sound a disabled;sound a disabled;");
}

TEST_F(SwitchTest, AFireKeyClicksWithoutToggling)
{
    auto* box = newSwitch("a");
    // "#0D" is hexadecimal for 13, the code of the Enter key sent below.
    box->addFireKey("#0D");
    KeyboardMessageData enter = keyOf(13);
    EXPECT_TRUE(box->onChar(&enter));
    EXPECT_FALSE(box->isChecked());
    // The key reaches onClick alone: no click sound, no native call and no checkedChanged.
    EXPECT_EQ(takeEvents(), "click a;");
}

TEST_F(SwitchTest, TheExtraLabelIsPartOfTheHitArea)
{
    auto* box = newSwitch("a");
    auto* label = keep(new Label(60.0f, 10.0f, 80.0f, 20.0f, Label::WrapTruncate, nullptr));
    root->addChild(label);
    ASSERT_GT(label->getWidth(), 0.0f);
    box->setExtraLabel(label);
    // The switch's 40-pixel frames cover x from 10 to 50, while the label covers 60 to 140, so a
    // click at x = 100 can hit only through the label.
    click(box, 100.0f, 15.0f);
    EXPECT_TRUE(box->isChecked());

    box->reset();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isGrouped());
    EXPECT_EQ(box->getExtraLabel(), nullptr);
    EXPECT_TRUE(label->isObsolete()) << "the scene graph drops it";
}

TEST_F(SwitchTest, SavedTablesSetTheSameSwitchAgain)
{
    struct Case
    {
        int group;
        bool checked;
    };
    // Group 0 is a real group and must not be mistaken for NO_GROUP when saved or loaded.
    for (const Case& c : {Case{0, true}, Case{Switch::NO_GROUP, true}, Case{12, false}})
    {
        auto* original = keep(new Switch(0.0f, 0.0f, nullptr, nullptr, makeImage(8)));
        original->setGroup(c.group);
        original->setChecked(c.checked);
        LuaVar saved(host.get());
        original->saveToLua(saved);
        // Unchecked after saving, so the copy's state can come only from the table and not from
        // the original.
        original->setChecked(false);
        auto* copy = keep(new Switch(0.0f, 0.0f, nullptr, nullptr, makeImage(8)));
        copy->set(saved);
        EXPECT_EQ(copy->getGroup(), c.group);
        EXPECT_EQ(copy->isChecked(), c.checked) << c.group;
        // An unchecked switch writes no "checked" key at all; the copy then keeps the unchecked
        // state it was made with.
        EXPECT_EQ(LuaVar(saved["checked"]).isNil(), !c.checked);
    }
}

TEST_F(SwitchTest, DescriptionsAndPropertyNodesSetTheSwitchKeys)
{
    auto* made = create<Switch>("{class = 'Switch', name = 's', group = 2, checked = true, onSound = 'up', "
                                "offSound = 'down', soundSection = 'sfx'}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getGroup(), 2);
    EXPECT_TRUE(made->isChecked());
    EXPECT_EQ(LuaVar(made->getSounds()["on"]).toString(), "up");
    EXPECT_EQ(LuaVar(made->getSounds()["off"]).toString(), "down");

    PropertyNode node("CHECK_SOUND", "Node");
    // Property values arrive as text: "#10" is read as hexadecimal, hence group 16 below, and not
    // 10.
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"groupid", "#10"},
                                      {"checked", "true"},
                                      {"onsound", "u"},
                                      {"offsound", "d"},
                                      {"firekey", "x"}})
        node.add(std::make_shared<PropertyValue>(name, "String", value));
    auto* loaded = keep(new Switch(0.0f, 0.0f, nullptr, nullptr, makeImage(8)));
    loaded->loadFromProperties(&node);
    EXPECT_EQ(loaded->getGroup(), 16);
    EXPECT_TRUE(loaded->isChecked());
    EXPECT_EQ(LuaVar(loaded->getSounds()["on"]).toString(), "u");
    EXPECT_EQ(LuaVar(loaded->getSounds()["off"]).toString(), "d");
    EXPECT_EQ(loaded->getFireKeys().size(), 1);
}

TEST_F(SwitchTest, TheLuaClassReachesTheSwitchsMembers)
{
    auto* made = create<Switch>("{class = 'Switch', name = 's'}");
    ASSERT_NE(made, nullptr);
    auto* label = keep(new Label(0.0f, 0.0f, 10.0f, 10.0f, Label::WrapTruncate, nullptr));
    publish("lbl", label);
    run("s = root:getChild('s'); s.checked = true; s.group = 9; s.reactWhenChecked = true; "
        "s.extraLabel = lbl");
    EXPECT_TRUE(made->isChecked());
    EXPECT_EQ(made->getGroup(), 9);
    EXPECT_TRUE(made->getReactWhenChecked());
    EXPECT_EQ(made->getExtraLabel(), label);
    EXPECT_TRUE(truth("s:isChecked() and s.grouped and s:getGroup() == 9 and s.reactWhenChecked"));
    EXPECT_TRUE(truth("s:getExtraLabel() == lbl and s.enabled"));
    // A negative group given from Lua takes the switch out of its group.
    run("s:setGroup(-1)");
    EXPECT_FALSE(truth("s:isGrouped()"));
    // Looks for a traceback in the captured output, so that an error inside a script does not go
    // unnoticed.
    EXPECT_EQ(lastOutput.find("traceback"), std::string::npos) << lastOutput;
}

TEST_F(SwitchTest, OnlyCodeSixAndCodesFromEightAreAccepted)
{
    Switch subject(0.0f, 0.0f, nullptr, nullptr, nullptr);
    Button plain(0.0f, 0.0f, nullptr, nullptr, nullptr);
    // The values lie on both sides of each edge: 5 and 7 are refused around 6, and 8 is the first
    // of the open range. The plain button accepts them all, so the limit belongs to Switch.
    for (int code : {-1, 0, 5, 6, 7, 8, 9, 1000})
    {
        EXPECT_EQ(subject.acceptsCode(code), code == 6 || code >= 8) << code;
        EXPECT_TRUE(plain.acceptsCode(code)) << code;
    }
}

} // namespace
} // namespace widgettest
