/*
 * Checks the input flags of a listener without Lua: defaults, setters, loading and saving through
 * InputSettingsTable, resetting and copying. The load cases put a listener into a starting state,
 * apply a table of optional flags, and compare the resulting flags, the number of onInputLost
 * calls and the table saved afterwards. Tables are compared as text through describe, where an
 * absent key leaves no trace. A counting subclass records the calls, since the flags alone can't
 * show how often input was lost.
 */
#include "engine/scene/input/iInputListener.h"

#include "engine/core/message/InputMessageData.h"
#include "engine/scene/input/InputListenerList.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace Tovan2
{
namespace
{

class InputListenerCountingListener : public iInputListener
{
public:
    void onInputLost() override { ++lost; }
    int lost = 0;
};

struct Flags
{
    bool self;
    bool children;
    bool modal;
};

// The keys a table holds, as text, so that a mismatch reads plainly.
std::string describe(const InputSettingsTable& table)
{
    std::string text;
    // Appends only keys that hold a value, so an absent key and a key set to false stay distinct:
    // {F, _, _, _} gives "inputActive=false" and an empty table gives "".
    auto key = [&text](const char* name, const std::optional<bool>& value)
    {
        if (value)
            text += std::string(text.empty() ? "" : " ") + name + "=" + (*value ? "true" : "false");
    };
    key("inputActive", table.inputActive);
    key("selfInputActive", table.selfInputActive);
    key("childrenInputActive", table.childrenInputActive);
    key("modal", table.modal);
    return text;
}

// Uses the single setters, which leave the other flags alone. Setting self to false on a fresh
// listener calls onInputLost, so callers that count must clear lost afterwards.
void setFlags(iInputListener& listener, const Flags& flags)
{
    listener.setSelfInputActive(flags.self);
    listener.setChildrenInputActive(flags.children);
    listener.setModal(flags.modal);
}

TEST(InputListener, FreshListenerHasDefaultsAndDeclinesEverything)
{
    InputListenerCountingListener listener;
    EXPECT_TRUE(listener.isSelfInputActive());
    EXPECT_TRUE(listener.isChildrenInputActive());
    EXPECT_FALSE(listener.isModal());
    EXPECT_EQ(describe(listener.saveInputSettings()), "");

    MouseMessageData mouse(PointF(3, 4), MouseMessageData::ButtonLeft, false);
    ScrollMessageData wheel(1);
    EXPECT_FALSE(listener.onMouseMove(&mouse));
    EXPECT_FALSE(listener.onMouseLeftDown(&mouse));
    // Some handlers get null data, so the default implementations have to decline without reading
    // it.
    EXPECT_FALSE(listener.onMouseLeftUp(nullptr));
    EXPECT_FALSE(listener.onMouseRightDown(&mouse));
    EXPECT_FALSE(listener.onMouseWheel(&wheel));
    EXPECT_FALSE(listener.onMouseLeave());
    EXPECT_FALSE(listener.onKeyDown(nullptr));
    EXPECT_FALSE(listener.onChar(nullptr));
    EXPECT_FALSE(listener.onMessage32(nullptr));
    EXPECT_FALSE(listener.isInside(3, 4));
}

struct LoadCase
{
    const char* name;
    Flags before;
    InputSettingsTable table;
    Flags after;
    // Counted during the load alone, not while the before flags are set up.
    int lost; // calls of onInputLost
    InputSettingsTable saved;
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class InputSettingsLoad : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(InputSettingsLoad, SetsFlagsInKeyOrderAndSavesOnlyWhatDiffers)
{
    const LoadCase& c = GetParam();
    InputListenerCountingListener listener;
    setFlags(listener, c.before);
    // Setting up a before state with self off has already counted one loss. Without this reset,
    // SelfOffWhenAlreadyOffLosesNothing would see 1 instead of 0.
    listener.lost = 0;
    listener.loadInputSettings(c.table);
    EXPECT_EQ(listener.isSelfInputActive(), c.after.self);
    EXPECT_EQ(listener.isChildrenInputActive(), c.after.children);
    EXPECT_EQ(listener.isModal(), c.after.modal);
    EXPECT_EQ(listener.lost, c.lost);
    EXPECT_EQ(describe(listener.saveInputSettings()), describe(c.saved));
}

const Flags kDefaults{true, true, false};
// Short names keep the rows below readable: T and F are keys that are present, and _ is a key that
// is absent.
const std::optional<bool> T = true;
const std::optional<bool> F = false;
const std::optional<bool> _;

// Table columns are inputActive, selfInputActive, childrenInputActive and modal, applied in that
// order. For {F, T, _, _}, the first key clears both flags and counts one loss, the second turns
// self back on, and children stays off, so the save holds only childrenInputActive=false. When
// both flags are off, the save uses the single key inputActive.
const LoadCase kLoadCases[] = {
    {"EmptyTableChangesNothing", kDefaults, {}, kDefaults, 0, {}},
    {"InputActiveOffClearsBoth", kDefaults, {F, _, _, _}, {false, false, false}, 1, {F, _, _, _}},
    {"ChildrenBackOnAfterInputActiveOff", kDefaults, {F, _, T, _}, {false, true, false}, 1, {_, F, _, _}},
    {"SelfOffKeepsChildren", kDefaults, {_, F, _, _}, {false, true, false}, 1, {_, F, _, _}},
    {"ChildrenOffAlone", kDefaults, {_, _, F, _}, {true, false, false}, 0, {_, _, F, _}},
    {"Modal", kDefaults, {_, _, _, T}, {true, true, true}, 0, {_, _, _, T}},
    {"InputActiveAndSelfOffLoseOnce", kDefaults, {F, F, _, _}, {false, false, false}, 1, {F, _, _, _}},
    {"SelfOffWhenAlreadyOffLosesNothing",
     {false, true, false},
     {_, F, _, _},
     {false, true, false},
     0,
     {_, F, _, _}},
    {"InputActiveOnRestoresBoth", {false, false, true}, {T, _, _, F}, kDefaults, 0, {}},
    {"SelfBackOnAfterInputActiveOff", kDefaults, {F, T, _, _}, {true, false, false}, 1, {_, _, F, _}},
    {"EverythingOffAndModal", kDefaults, {F, _, _, T}, {false, false, true}, 1, {F, _, _, T}},
    {"ModalOffClearsModal", {true, true, true}, {_, _, _, F}, kDefaults, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, InputSettingsLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputListener, EveryCombinationSurvivesSaveAndLoad)
{
    for (int bits = 0; bits < 8; ++bits)
    {
        // Bit 0 is self, bit 1 children and bit 2 modal, so bits = 5 gives self on, children off
        // and modal on.
        const Flags flags{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        SCOPED_TRACE(bits);
        InputListenerCountingListener original;
        setFlags(original, flags);
        InputListenerCountingListener restored;
        restored.loadInputSettings(original.saveInputSettings());
        EXPECT_EQ(restored.isSelfInputActive(), flags.self);
        EXPECT_EQ(restored.isChildrenInputActive(), flags.children);
        EXPECT_EQ(restored.isModal(), flags.modal);
        // The restored listener starts with self on, so loading a state with self off turns it off
        // exactly once, and loading one with self on never does.
        EXPECT_EQ(restored.lost, flags.self ? 0 : 1);
    }
}

TEST(InputListener, SettersTellOnInputLostOnlyWhenOwnInputTurnsOff)
{
    struct Step
    {
        // A pointer to member lets one loop drive all the different setters on the same listener.
        void (iInputListener::*set)(bool);
        bool value;
        int lostAfter;
    };
    // The steps build on each other, and lostAfter is a running total. The second
    // setInputActive(false) finds self already off and adds nothing; self must come back on before
    // turning it off can raise the total to 2. Changes to children or modal don't count.
    const Step steps[] = {
        {&iInputListener::setChildrenInputActive, false, 0},
        {&iInputListener::setInputActive, false, 1},
        {&iInputListener::setInputActive, false, 1},
        {&iInputListener::setSelfInputActive, true, 1},
        {&iInputListener::setSelfInputActive, false, 2},
        {&iInputListener::setInputActive, true, 2},
        {&iInputListener::setModal, true, 2},
    };
    InputListenerCountingListener listener;
    for (const Step& step : steps)
    {
        (listener.*step.set)(step.value);
        EXPECT_EQ(listener.lost, step.lostAfter);
    }
}

TEST(InputListener, ResetRestoresDefaults)
{
    InputListenerCountingListener listener;
    // All three flags differ from their defaults here, so a reset that missed one would show.
    setFlags(listener, {false, false, true});
    EXPECT_TRUE(listener.resetInputSettings());
    EXPECT_TRUE(listener.isSelfInputActive());
    EXPECT_TRUE(listener.isChildrenInputActive());
    EXPECT_FALSE(listener.isModal());
}

TEST(InputListener, CopyTakesFlagsButNoListMembership)
{
    InputListenerList list;
    InputListenerCountingListener original;
    setFlags(original, {false, true, true});
    list.append(&original);
    {
        // The copy takes the flags of a listener that is in the list, but must not count as a
        // member itself.
        InputListenerCountingListener copy(original);
        EXPECT_FALSE(copy.isSelfInputActive());
        EXPECT_TRUE(copy.isModal());
        EXPECT_FALSE(list.contains(&copy));
    }
    // The copy has been destroyed by now, and its end must not have removed the original's entry.
    EXPECT_EQ(list.size(), 1);
}

} // namespace
} // namespace Tovan2
