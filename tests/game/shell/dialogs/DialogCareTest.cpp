/*
 * Checks DialogCare in a live test scene: when it fades and takes input, which sounds it plays,
 * and what passes between it and its Lua table. openPlain writes a description into the Lua table
 * dialogs, has the scene build the dialog from it and shows it. The tests then step time by hand
 * with frame(), so an expected alpha follows from the milliseconds stepped against the fade time.
 * That time has to be set before the fade it is meant for. Several tests hold the dialog in a
 * SmartPtr, so that they can still read it once the scene has let it go.
 */
#include "tests/game/shell/dialogs/ShellDialogTest.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/ModifierRoot.h"

#include <algorithm>
#include <string>

namespace
{

using namespace shelltest;

class DialogCareTest : public ShellDialogTest
{
protected:
    // A plain game dialog from a description, added to the scene and shown.
    DialogCare* openPlain(const std::string& fields = std::string())
    {
        // The fields land inside a Lua table constructor, which accepts a trailing comma, so both
        // an empty string and fields ending in a comma give a valid description. The dialog covers
        // 100 to 300 across and 100 to 200 down, which is why presses at 150, 150 hit it.
        run("dialogs = dialogs or {}\n"
            "dialogs.plain = { class = 'DialogCare', x = 100, y = 100, width = 200, height = 100, " +
            fields + " }");
        auto* dialog = dynamic_cast<DialogCare*>(scene->getDialog("plain"));
        // Null means the scene made no dialog or one of another class; callers assert on the
        // result before they use it.
        if (!dialog)
            return nullptr;
        scene->addChild(dialog);
        dialog->show();
        return dialog;
    }

    // Whether the scene runs an animation group of that name.
    bool runsGroup(const std::string& name) const
    {
        // A group that has ended can still be among the root's children, so the name counts only
        // while the group is not done.
        for (const auto& child : scene->getRoot()->getChildren())
            if (child && child->getName() == name && !child->getIsDone())
                return true;
        return false;
    }

    int count(const std::string& sound) const
    {
        // The ids carry ":default" after the sound's name, so callers pass the bare name.
        const std::vector<std::string> ids = playing();
        return static_cast<int>(std::count(ids.begin(), ids.end(), sound + ":default"));
    }
};

TEST_F(DialogCareTest, FadesInDeafToInputAndTakesInputWhenTheFadeEnds)
{
    setFadeTime("200");
    DialogCare* dialog = openPlain();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(DialogCare::animateShow(dialog), nullptr);
    EXPECT_TRUE(runsGroup(DialogCare::SHOW_GROUP_NAME));
    EXPECT_FLOAT_EQ(dialog->getAlpha(), 0.0f);
    EXPECT_FALSE(dialog->isSelfInputActive());
    EXPECT_FALSE(dialog->isChildrenInputActive());

    // Half of the 200 ms has passed, so alpha is 100 / 200 = 0.5, and the press must still fall
    // through.
    frame(100);
    EXPECT_NEAR(dialog->getAlpha(), 0.5f, 0.01f);
    EXPECT_FALSE(dialog->isSelfInputActive());
    EXPECT_FALSE(pressAt(150.0f, 150.0f)) << "a dialog still fading in took a press";

    // These 100 ms complete the fade; the short frame after them leaves room for the step that
    // turns the input back on.
    frame(100);
    frame(16);
    EXPECT_FLOAT_EQ(dialog->getAlpha(), 1.0f);
    EXPECT_TRUE(dialog->isSelfInputActive());
    EXPECT_TRUE(dialog->isChildrenInputActive());
    EXPECT_EQ(dialog->getRunningAnimation(), nullptr);
    EXPECT_TRUE(pressAt(150.0f, 150.0f));
}

TEST_F(DialogCareTest, AFadeTimeThatIsMissingZeroOrNoNumberEndsWithinOneFrame)
{
    // The values are Lua source: 'slow' in its own quotes is a string, and nil stands for a
    // missing setting. The 16 ms frame below is the longest such a fade may take.
    for (const char* value : {"nil", "0", "'slow'", "-50"})
    {
        SCOPED_TRACE(value);
        setFadeTime(value);
        DialogCare* dialog = openPlain();
        ASSERT_NE(dialog, nullptr);
        DialogCare::animateShow(dialog);
        frame(16);
        EXPECT_FLOAT_EQ(dialog->getAlpha(), 1.0f);
        EXPECT_TRUE(dialog->isSelfInputActive());

        // The hide must be as quick as the show. It also clears the name "plain" for the next
        // round.
        dialog->dismiss();
        frame(16);
        EXPECT_TRUE(dialog->isObsolete());
        EXPECT_EQ(scene->findDialog("plain"), nullptr);
    }
}

TEST_F(DialogCareTest, FadesOutThenLeavesItsSceneAndOnlyThenPlaysTheHideSound)
{
    setFadeTime("200");
    DialogCare* dialog = openPlain();
    ASSERT_NE(dialog, nullptr);
    // Keeps the dialog alive past its removal, so that isObsolete() can be read at the end.
    Tovan2::SmartPtr<DialogCare> held(dialog);
    EXPECT_EQ(count(DialogCare::SHOW_SOUND), 1);

    dialog->dismiss();
    // Unlike the show group, the group of the hide runs under an empty name.
    EXPECT_TRUE(runsGroup(""));
    EXPECT_FALSE(dialog->isSelfInputActive());
    frame(100);
    EXPECT_NEAR(dialog->getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ(scene->findDialog("plain"), dialog);
    // At half the fade the dialog is still listed, so its sound has to wait; it is due only after
    // the removal.
    EXPECT_EQ(count(DialogCare::HIDE_SOUND), 0);

    frame(100);
    frame(16);
    EXPECT_EQ(scene->findDialog("plain"), nullptr);
    EXPECT_TRUE(dialog->isObsolete());
    EXPECT_EQ(count(DialogCare::HIDE_SOUND), 1);
}

TEST_F(DialogCareTest, WithoutItsSoundsPlaysNeitherTheShowNorTheHideSound)
{
    setFadeTime("0");
    DialogCare* dialog = openPlain("playShowHideSound = false,");
    ASSERT_NE(dialog, nullptr);
    dialog->dismiss();
    // With a fade time of 0 the first frame ends the hide; the second gives a late sound the
    // chance to show up.
    frame(16);
    frame(16);
    EXPECT_TRUE(dialog->isObsolete());
    EXPECT_TRUE(playing().empty());
}

TEST_F(DialogCareTest, DarkensTheScreenAndCannotBeDraggedOnlyWhenAskedTo)
{
    struct Case
    {
        const char* fields;
        float coverAlpha;
        bool movable;
    };
    // The first number of coverColor is its alpha, hence 0.25 in the second case. In the first
    // case darkening overrides movable = true, and in the third nothing asks for a cover, so its
    // alpha stays 0.
    const Case cases[] = {
        {"doDarkenBackground = true, movable = true,", DialogCare::DARKEN_ALPHA, false},
        {"movable = true, coverColor = {0.25, 0.2, 0.2, 0.2},", 0.25f, true},
        {"movable = false,", 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fields);
        DialogCare* dialog = openPlain(c.fields);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FLOAT_EQ(dialog->getCoverColor().alpha, c.coverAlpha);
        EXPECT_EQ(dialog->isMovable(), c.movable);
        // Taken out directly, without a hide, so that the next round's "plain" is built from its
        // own fields.
        scene->removeDialog(dialog);
    }
}

TEST_F(DialogCareTest, AHideDuringTheFadeInKeepsTheInputOffAndRemovesTheDialog)
{
    setFadeTime("200");
    DialogCare* dialog = openPlain();
    ASSERT_NE(dialog, nullptr);
    Tovan2::SmartPtr<DialogCare> held(dialog);
    DialogCare::animateShow(dialog);
    frame(100);
    dialog->dismiss();
    // A second hide is the same hide: one fade-out, one removal, one sound.
    dialog->dismiss();
    // The 120 ms are chosen to fall between two ends: the fade-in had 100 ms left and would be
    // over by now, while the 200 ms fade-out still has 80 to go. Input must be off and the dialog
    // still present.
    frame(120);
    EXPECT_FALSE(dialog->isSelfInputActive()) << "the end of the fade-in gave a going dialog its input back";
    EXPECT_FALSE(dialog->isChildrenInputActive());
    EXPECT_FALSE(dialog->isObsolete());
    frame(100);
    frame(16);
    EXPECT_TRUE(dialog->isObsolete());
    EXPECT_EQ(scene->findDialog("plain"), nullptr);
    EXPECT_EQ(count(DialogCare::HIDE_SOUND), 1);
}

TEST_F(DialogCareTest, ASecondHideHandsBackTheRemovalOfTheFirst)
{
    setFadeTime("100");
    DialogCare* dialog = openPlain();
    ASSERT_NE(dialog, nullptr);
    // The returned modifier is the handle to the running hide. Getting the same pointer again
    // shows that no second fade was started beside the first.
    std::shared_ptr<Tovan2::Modifier> first = DialogCare::animateHide(dialog, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DialogCare::animateHide(dialog, nullptr), first);
}

TEST_F(DialogCareTest, CloseRunsTheScriptsCloseThenFadesOut)
{
    setFadeTime("0");
    DialogCare* dialog = openPlain("onClose = function(self) closed = (closed or 0) + 1 end,");
    ASSERT_NE(dialog, nullptr);
    // Puts the dialog's own table into the global d, so the script calls close() on this very
    // dialog; lua_setglobal also pops it from the stack.
    dialog->getLuaTable().push();
    lua_setglobal(L, "d");
    run("d:close()");
    EXPECT_EQ(global("closed"), "1");
    // Even with a fade time of 0 the removal waits for the next frame: right after close() the
    // dialog is only hiding.
    EXPECT_TRUE(dialog->isHiding());
    frame(16);
    EXPECT_EQ(scene->findDialog("plain"), nullptr);
    run("d = nil");
}

TEST_F(DialogCareTest, TheScriptsMouseDownGetsThePointerWithoutSelf)
{
    DialogCare* dialog = openPlain("onMouseDown = function(...) args = {...} end,");
    ASSERT_NE(dialog, nullptr);
    // The dialog's corner is at 100, 100, yet the script receives 130 and 140: positions on the
    // screen, not offsets within the dialog.
    EXPECT_TRUE(pressAt(130.0f, 140.0f));
    EXPECT_EQ(global("#args"), "2");
    EXPECT_EQ(global("args[1]"), "130");
    EXPECT_EQ(global("args[2]"), "140");
    // The engine's press still happens: the movable dialog is ready to be dragged.
    EXPECT_EQ(dialog->getDragState(), Tovan2::Dialog::DRAG_PRESSED);
}

TEST_F(DialogCareTest, DescriptionFieldsAndPropertiesReachTheDialogsTable)
{
    DialogCare* dialog = openPlain("extra = 'kept', doDarkenBackground = true,");
    ASSERT_NE(dialog, nullptr);
    dialog->getLuaTable().push();
    lua_setglobal(L, "d");
    // extra is no property of the class but stays readable in the table, while doDarkenBackground
    // reads back the dialog's property.
    EXPECT_EQ(global("d.extra"), "kept");
    EXPECT_EQ(global("d.doDarkenBackground"), "true");
    // The other direction: assignments in the script must reach the C++ getters, and a later read
    // in the script must see the new value.
    run("d.playShowHideSound = false; d.doDarkenBackground = false");
    EXPECT_FALSE(dialog->getPlayShowHideSound());
    EXPECT_FALSE(dialog->getDoDarkenBackground());
    EXPECT_EQ(global("d.playShowHideSound"), "false");
    run("d = nil");
}

TEST_F(DialogCareTest, APropertyFileSetsDarkeningAndSounds)
{
    struct Case
    {
        const char* darken;
        const char* sound;
        bool expectDarken;
        bool expectSound;
    };
    // A null entry leaves the property out of the node, so the last case shows the defaults: no
    // darkening, but sounds.
    const Case cases[] = {
        {"true", "false", true, false},
        {"false", "yes", false, true},
        {nullptr, nullptr, false, true},
    };
    for (const Case& c : cases)
    {
        auto node = std::make_shared<Tovan2::PropertyNode>("plain", "DialogCare");
        if (c.darken)
            node->add(std::make_shared<Tovan2::PropertyValue>("dodarkenbackground", "String", c.darken));
        if (c.sound)
            node->add(std::make_shared<Tovan2::PropertyValue>("playshowhidesound", "String", c.sound));
        Tovan2::SmartPtr<DialogCare> dialog(new DialogCare(manager.get()));
        dialog->loadFromProperties(node.get());
        EXPECT_EQ(dialog->getDoDarkenBackground(), c.expectDarken);
        EXPECT_EQ(dialog->getPlayShowHideSound(), c.expectSound);
    }
}

// Counts the hides that reach it.
class CountingDialog : public DialogCare
{
public:
    using DialogCare::DialogCare;
    void onHidden() override { ++hides; }
    int hides = 0;
};

TEST_F(DialogCareTest, WithoutACurrentSceneAHideStillTakesTheDialogAway)
{
    for (const bool listed : {true, false})
    {
        SCOPED_TRACE(listed ? "listed by a scene that is not current" : "listed nowhere");
        // A manager whose only scene was never made current: nothing to animate in, no current scene.
        Tovan2::SceneManager bare;
        // The context points at a manager that dies at the end of this round, so it must be set
        // back below. The checks in between are EXPECTs on purpose of that order: an ASSERT would
        // leave the test early and skip the reset.
        sceneContext().manager = &bare;
        Tovan2::SmartPtr<Tovan2::Scene> waiting(new Tovan2::Scene(&bare));
        bare.registerScene(waiting.get(), "waiting");
        Tovan2::SmartPtr<CountingDialog> dialog(new CountingDialog(&bare));
        if (listed)
            waiting->keepDialog(dialog.get());
        waiting->addChild(dialog.get());
        // Turned on first, so that the later check sees the hide turn it off.
        dialog->setSelfInputActive(true);

        // With no scene to run a fade in there is no modifier to return, so the hide and the
        // removal are complete when the call comes back.
        EXPECT_EQ(DialogCare::animateHide(dialog.get(), nullptr), nullptr);
        EXPECT_EQ(dialog->hides, 1);
        EXPECT_TRUE(dialog->isObsolete()) << "the dialog stayed on screen";
        EXPECT_FALSE(dialog->isSelfInputActive());
        EXPECT_TRUE(waiting->getDialogs().empty());
        // A later hide is the same hide.
        dialog->dismiss();
        EXPECT_EQ(dialog->hides, 1);
        sceneContext().manager = manager.get();
    }
}

TEST_F(DialogCareTest, ADialogGoneBeforeItsFadeEndsIsNotTouched)
{
    setFadeTime("200");
    {
        // The dialog joins no scene, and this pointer goes at the end of the block, 50 ms into a
        // fade of 200 ms. The frames after it carry the fade past its end, which must not reach
        // for the dead dialog; getting to SUCCEED is the whole check.
        Tovan2::SmartPtr<DialogCare> dialog(new DialogCare(manager.get()));
        DialogCare::animateShow(dialog.get());
        frame(50);
    }
    frame(200);
    frame(16);
    SUCCEED();
}

} // namespace
