/*
 * Exercises SceneCare through the shared dialog fixture: which fields of a Lua description reach
 * the scene's table, what hiding does to the scene manager, how a close request is answered with
 * no quit question about, and how scripts make notice dialogs. The fixture publishes the scene as
 * the Lua global s, scripts leave their results in globals, and the C++ side reads those back.
 */
#include "game/shell/QuitConfirmation.h"
#include "tests/game/shell/dialogs/ShellDialogTest.h"

#include <string>

namespace
{

using namespace shelltest;

class SceneCareTest : public ShellDialogTest
{
protected:
    void SetUp() override
    {
        ShellDialogTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        describeYesNo();
        setFadeTime("0");
        scene->getLuaTable().push();
        lua_setglobal(L, "s");
    }

    void TearDown() override
    {
        // Drops the script's references first, while the base fixture and its Lua state are still
        // up.
        run("s = nil; made = nil");
        ShellDialogTest::TearDown();
    }
};

TEST_F(SceneCareTest, TheDescriptionsOwnFieldsLandInTheScenesTable)
{
    run("scenes.extra = { class = 'SceneCare', custom = 42, note = 'kept' }");
    Tovan2::Scene* extra = manager->createScene("extra", "");
    ASSERT_NE(dynamic_cast<SceneCare*>(extra), nullptr);
    extra->getLuaTable().push();
    lua_setglobal(L, "e");
    EXPECT_EQ(global("e.custom"), "42");
    EXPECT_EQ(global("e.note"), "kept");
    EXPECT_EQ(global("type(e.createMessageDialog)"), "function");
    run("e = nil");
}

TEST_F(SceneCareTest, AHiddenSceneLeavesTheSceneManager)
{
    // Keeps the scene alive past hide(), so that isObsolete() can still be asked of it.
    Tovan2::SmartPtr<SceneCare> first(scene);
    ASSERT_NE(luaScene("second", "class = 'SceneCare'"), nullptr);
    manager->gotoScene("second");
    frame(16);
    ASSERT_NE(manager->currentScene(), first.get());
    // What a transition does to the scene it leaves.
    first->hide();
    EXPECT_EQ(manager->getScene("main"), nullptr);
    EXPECT_TRUE(first->isObsolete());
    EXPECT_NE(manager->getScene("second"), nullptr);
    scene = nullptr;
}

TEST_F(SceneCareTest, WithoutAQuitQuestionToAskTheWindowCloses)
{
    EXPECT_FALSE(scene->onCloseRequest());
    EXPECT_EQ(scene->findDialog(QuitConfirmation::QUESTION_NAME), nullptr);
}

TEST_F(SceneCareTest, CreateMessageDialogTakesNamedOrPositionalArguments)
{
    texts["MSG"] = "A notice";
    texts["HEAD"] = "Heads up";
    // In the positional form message, header and callback take places 1, 2 and 3, and both calls
    // must give the same dialog.
    for (const char* call :
         {"s:createMessageDialog({ message = 'MSG', header = 'HEAD', yes = function() answered = 1 end })",
          "s:createMessageDialog({ 'MSG', 'HEAD', function() answered = 1 end })"})
    {
        SCOPED_TRACE(call);
        run("answered = nil; made = " + std::string(call));
        auto* dialog = dynamic_cast<DialogYesNo*>(run("return made").toInterface());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getName(), "MSG");
        EXPECT_EQ(dialog->getMessage()->getText().str(), "A notice");
        EXPECT_EQ(dialog->getHeader()->getText().str(), "Heads up");
        EXPECT_FALSE(dialog->getNoButton()->isVisible());
        EXPECT_EQ(dialog->getParent(), nullptr) << "the script adds the notice itself";
        click(dialog->getYesButton());
        EXPECT_EQ(global("answered"), "1");
        EXPECT_FALSE(dialog->isHiding());
    }
}

TEST_F(SceneCareTest, CreateMessageDialogOnAnotherObjectMakesNothing)
{
    run("dialogs.plain = { class = 'DialogCare' }");
    // Called with a dot so that a dialog, not a scene, can be passed as self.
    run("made = SceneCare.createMessageDialog(s:getDialog('plain'), { 'MSG' })");
    EXPECT_EQ(global("made"), "nil");
    EXPECT_EQ(scene->findDialog("MSG"), nullptr);
}

} // namespace
