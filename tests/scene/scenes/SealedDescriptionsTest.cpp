// Dialog descriptions the application sealed: native code builds a sealed name from the description
// the table held when it was sealed, whatever a script does to the table later, and one line names
// the name; a script's own createDialog of that name, and every name not sealed, build from the
// table as it stands.
#include "tests/scene/scenes/SceneFixture.h"

#include <string>

namespace scenetest
{
namespace
{

const char* const kLine = "a script replaced the description of the game's own screen \"OWN\"";

class SealedDescriptionsTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        run("dialogs = { OWN = { class = 'Dialog', width = 300, components = { { class = 'Dialog', name = "
            "'OK', width = 40, color = { 1, 0.5 } } }, onShow = function() end } }");
        manager->sealedDialogs().seal(run("return dialogs"));
        scene = luaScene("main");
    }

    // Whether the dialog is the one the application described.
    static bool isOwn(Dialog* dialog)
    {
        return dialog && dialog->getWidth() == 300 && dialog->findChild("OK", true) &&
               !dialog->findChild("MINE", true);
    }

    Scene* scene = nullptr;
};

// Each way a script has of describing the sealed name anew, then native code and a script build it.
TEST_F(SealedDescriptionsTest, NativeCodeBuildsTheSealedDescriptionAndOneLineNamesIt)
{
    struct Row
    {
        const char* what;
        const char* lua;
    };
    const Row rows[] = {
        {"replaced", "dialogs.OWN = { class = 'Dialog', width = 0, components = { { class = 'Dialog', name = "
                     "'MINE' } } }"},
        {"a key added", "dialogs.OWN.handleCommand = function() return true end"},
        {"a key taken away", "dialogs.OWN.onShow = nil"},
        {"changed deep inside", "dialogs.OWN.components[1].color[2] = 0.25"},
        {"a nested table replaced", "dialogs.OWN.components = {}"},
        {"the table emptied", "dialogs = {}"},
        {"the table gone", "dialogs = 7"},
        {"a table whose lookups fail",
         "dialogs = setmetatable({}, { __index = function() error('no lookups') end })"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        run("saved = dialogs");
        manager->sealedDialogs().forgetReports();
        testing::internal::CaptureStderr();
        run(row.lua);
        Dialog* first = scene->getDialog("OWN");
        Dialog* second = scene->getDialog("OWN");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(isOwn(first));
        EXPECT_TRUE(isOwn(second));
        const size_t at = log.find(kLine);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(kLine, at + 1), std::string::npos) << "said once\n" << log;
        run("dialogs = saved");
    }
}

// A script's own createDialog of the name builds a script's dialog from the table as the script
// left it, as does native code for a name not sealed.
TEST_F(SealedDescriptionsTest, AScriptsDialogOfTheNameAndEveryOtherNameBuildFromTheTable)
{
    run("dialogs.OWN = { class = 'Dialog', width = 20, components = { { class = 'Dialog', name = 'MINE' } } "
        "}\n"
        "dialogs.OTHER = dialogs.OWN");
    const LuaVar made = run("return function(s) return s:createDialog('OWN') end").call(scene->getLuaTable());
    auto* scripts = dynamic_cast<Dialog*>(made.toInterface());
    ASSERT_NE(scripts, nullptr);
    EXPECT_NE(scripts->findChild("MINE", true), nullptr);
    Dialog* other = scene->getDialog("OTHER");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->findChild("MINE", true), nullptr);
}

// A build keeps nothing that leads back to the sealed description: a change to what one build got
// is not in the next.
TEST_F(SealedDescriptionsTest, EachBuildHasAFreshCopy)
{
    LuaVar first = Scene::dialogDescription("OWN");
    ASSERT_TRUE(first.isTable());
    run("return function(d) d.width = 0 d.components[1].name = 'MINE' end").call(first);
    EXPECT_TRUE(isOwn(scene->getDialog("OWN")));
}

// The game's own scripts run again (their functions made anew): the description still matches.
TEST_F(SealedDescriptionsTest, TheSameDescriptionMadeAgainMatches)
{
    testing::internal::CaptureStderr();
    run("dialogs = { OWN = { class = 'Dialog', width = 300, components = { { class = 'Dialog', name = "
        "'OK', width = 40, color = { 1, 0.5 } } }, onShow = function() return 1 end } }");
    EXPECT_TRUE(manager->sealedDialogs().matches("OWN", run("return dialogs.OWN")));
    EXPECT_TRUE(manager->sealedDialogs().reportReplaced(run("return dialogs")).empty());
    EXPECT_TRUE(isOwn(scene->getDialog("OWN")));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find(kLine), std::string::npos);
}

} // namespace
} // namespace scenetest
