// What the shell does for the world: a node's pop in or out, and a game dialog's show animation;
// without a scene to animate in, a pop ends at once where it would have ended.
#include "game/shell/effects/ShellEffects.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/shell/dialogs/DialogCare.h"
#include "tests/support/game/GameTest.h"

namespace gametest
{
namespace
{

// Nodes hang on the fixture's root, and time passes only when a test steps it, so a check can pick
// its exact moment in an animation.
class ShellEffectsTest : public GameTest
{
protected:
    // The name matters to the tests: popNode builds its group's name from it, "Pop balloon".
    Tovan2::Sprite* node()
    {
        Tovan2::Sprite* made = keep(new Tovan2::Sprite(0.0f, 0.0f, 20.0f, 10.0f));
        made->setName("balloon");
        root->addChild(made);
        return made;
    }

    // Time goes in steps of 10 ms, so a figure that is no multiple of ten is rounded up:
    // advance(45) would run five steps, 50 ms.
    void advance(int ms)
    {
        for (int passed = 0; passed < ms; passed += 10)
            step(10);
    }

    ShellEffects shell;
};

TEST_F(ShellEffectsTest, APopRunsInTheCurrentScene)
{
    struct Case
    {
        bool popOut;
        bool popIn;
        float endScale;
        bool removed;
    } cases[] = {{false, true, 1.0f, false}, {true, false, 0.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.popOut);
        Tovan2::Sprite* popped = node();
        // A node popping in starts hidden and one popping out starts visible, so the check during
        // the delay can tell that the pop has not begun.
        popped->setVisible(!c.popIn);
        shell.popNode(popped, 50, c.popOut, c.popIn);
        // This has to stop the test, since back() on an empty list is undefined.
        ASSERT_FALSE(sceneGroups.groups.empty());
        EXPECT_EQ(sceneGroups.groups.back()->getName(), "Pop balloon");
        // 40 ms lie inside the 50 ms delay, so visibility must still be as it was set above.
        advance(40);
        EXPECT_EQ(popped->isVisible(), !c.popIn);
        // This is long enough for the rest of the delay and the whole pop: in ends at scale 1 and
        // attached, out at scale 0 and without a parent.
        advance(500);
        EXPECT_FLOAT_EQ(popped->getScaleX(), c.endScale);
        EXPECT_EQ(popped->getParent() == nullptr, c.removed);
    }
}

TEST_F(ShellEffectsTest, WithoutASceneAPopEndsAtOnce)
{
    context->currentScene = nullptr;
    Tovan2::Sprite* in = node();
    in->setVisible(false);
    // Hidden and at scale 0, the node passes the two checks below only if popNode itself sets
    // both.
    in->setScale(0.0f);
    shell.popNode(in, 0, false, true);
    EXPECT_TRUE(in->isVisible());
    EXPECT_FLOAT_EQ(in->getScaleX(), 1.0f);
    Tovan2::Sprite* out = node();
    shell.popNode(out, 0, true, false);
    EXPECT_FALSE(out->isVisible());
    EXPECT_TRUE(out->isObsolete());
    // A null node has nothing to check; the call only has to return.
    shell.popNode(nullptr, 0, true, true);
}

TEST_F(ShellEffectsTest, AGameDialogFadesInAndAnEngineDialogStaysAsShown)
{
    run("DIALOG_FADE_TIME = 100");
    Tovan2::SmartPtr<DialogCare> dialog(new DialogCare());
    root->addChild(dialog.get());
    shell.animateDialogShow(dialog.get());
    EXPECT_FLOAT_EQ(dialog->getAlpha(), 0.0f);
    ASSERT_NE(dialog->getRunningAnimation(), nullptr);
    EXPECT_EQ(dialog->getRunningAnimation()->getName(), "DialogCare.Show");
    advance(110);
    // 110 ms is eleven steps, one more than the 100 ms fade needs, so the animation has also let
    // go of the dialog.
    EXPECT_FLOAT_EQ(dialog->getAlpha(), 1.0f);
    EXPECT_EQ(dialog->getRunningAnimation(), nullptr);

    Tovan2::SmartPtr<Tovan2::Dialog> plain(new Tovan2::Dialog(nullptr));
    // Counted after the first dialog's fade, so an unchanged number shows that neither the plain
    // dialog nor null started an animation.
    const size_t groups = sceneGroups.groups.size();
    shell.animateDialogShow(plain.get());
    shell.animateDialogShow(nullptr);
    EXPECT_FLOAT_EQ(plain->getAlpha(), 1.0f);
    EXPECT_EQ(sceneGroups.groups.size(), groups);
}

// A game dialog that the ward lets go fades out; a dialog of the engine is left to its caller.
TEST_F(ShellEffectsTest, HidesGameDialogsAnimatedAndLeavesOthersToTheCaller)
{
    run("DIALOG_FADE_TIME = 100");
    Tovan2::SmartPtr<DialogCare> dialog(new DialogCare());
    root->addChild(dialog.get());
    // True means the shell has taken over the hiding: the dialog is still fading here and reaches
    // alpha 0 only later. False leaves the caller to hide it.
    EXPECT_TRUE(shell.animateDialogHide(dialog.get()));
    EXPECT_TRUE(dialog->isHiding());
    advance(110);
    EXPECT_FLOAT_EQ(dialog->getAlpha(), 0.0f);

    Tovan2::SmartPtr<Tovan2::Dialog> plain(new Tovan2::Dialog(nullptr));
    EXPECT_FALSE(shell.animateDialogHide(plain.get()));
    EXPECT_FALSE(shell.animateDialogHide(nullptr));
}

} // namespace
} // namespace gametest
