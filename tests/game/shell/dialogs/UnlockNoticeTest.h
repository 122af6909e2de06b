#pragma once
// Fixture of the unlock notice's tests: the game dialogs' fixture with the notice's description
// "DIALOG_UNLOCKED" (a picture, a star, heading, message and tip labels and OK), a shift level made
// current that counts its continues, and the introduction entry the shift hands over.
#include "engine/core/context/Services.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/level/Level.h"
#include "game/level/LevelContext.h"
#include "game/shell/dialogs/DialogUnlocked.h"
#include "tests/game/shell/dialogs/ShellDialogTest.h"

#include <string>

namespace unlocktest
{

class ContinuingLevel : public Level
{
public:
    void onLevelEndContinue() override { ++continues; }
    int continues = 0;
};

class UnlockNoticeTest : public shelltest::ShellDialogTest
{
protected:
    void SetUp() override
    {
        ShellDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        factory->addFactory(DialogUnlocked::LUA_CLASS, DialogUnlocked::createFactory());
        level = new ContinuingLevel();
        levels.makeCurrent(level);
        texts["UNLOCK_HEAD"] = "New at the ward";
        texts["UNLOCK_TEXT"] = "The coffee machine keeps the nurses going.";
        texts["UNLOCK_TIP"] = "Click it when a nurse slows down.";
    }

    void TearDown() override
    {
        if (levels.getCurrent())
            levels.releaseCurrent();
        level = nullptr;
        ShellDialogTest::TearDown();
    }

    // The description with the components given (all of them when empty) and the fields added.
    void describe(const std::string& components = std::string(), const std::string& fields = std::string())
    {
        const std::string all =
            "{ class = 'Sprite', name = 'UNLOCK', x = 20, y = 40, width = 64, height = 64 },\n"
            "{ class = 'Sprite', name = 'STAR', x = 250, y = 20, width = 32, height = 32, scale = 0.5,"
            "  rotation = 1 },\n"
            "{ class = 'Label', name = 'HEADER', font = 'MONO', section = 'default', x = 10, y = 5, width = "
            "280 },\n"
            "{ class = 'Label', name = 'MESSAGE', font = 'MONO', section = 'default', x = 100, y = 40,"
            "  width = 180 },\n"
            "{ class = 'Label', name = 'TIP', font = 'MONO', section = 'default', x = 100, y = 110, width = "
            "180,"
            "  text = 'Described tip' },\n"
            "{ class = 'Button', name = 'BUTTON_OK', x = 120, y = 160, width = 60, height = 20 }";
        run("dialogs = dialogs or {}\n"
            "dialogs.DIALOG_UNLOCKED = { class = 'DialogUnlocked', width = 300, height = 200, " +
            fields + " components = {\n" + (components.empty() ? all : components) + " } }");
    }

    // The notice as the shift makes it: filled from the entry (Lua source), added and shown.
    DialogUnlocked* openNotice(const std::string& entry)
    {
        auto* notice = dynamic_cast<DialogUnlocked*>(scene->getDialog("DIALOG_UNLOCKED"));
        if (!notice)
            return nullptr;
        run("entry = " + entry);
        notice->setUnlock(host->getGlobal("entry"));
        scene->addChild(notice);
        notice->show();
        return notice;
    }

    static constexpr const char* ENTRY =
        "{ levelId = 23, imageId = 'COFFEE', headerId = 'UNLOCK_HEAD', textId = 'UNLOCK_TEXT',"
        "  subTextId = 'UNLOCK_TIP' }";

    LevelContext levels;
    Tovan2::ScopedService<iCurrentLevel> installedLevels{&levels};
    ContinuingLevel* level = nullptr;
};

} // namespace unlocktest
