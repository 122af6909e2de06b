#pragma once
// Fixture of the player dialogs' tests: the game dialogs' fixture with the switch, the text input,
// the player selection, the name input and the profile classes registered, a player manager whose
// files go to a temporary folder and which notes the difficulties the player list was saved with,
// a current scene that notes the commands it is told, and the descriptions the game's data gives
// these dialogs: "DIALOG_PLAYERSELECT" (a 300 × 260 dialog, rows 200 × 30 from y 20 every 36,
// the border 4 above its row), "new_player" and "yes_no".
#include "engine/app/players/PlayerManager.h"
#include "engine/core/context/Services.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/widgets/switches/Switch.h"
#include "engine/widgets/textinput/LabelInput.h"
#include "game/progress/ProgressClasses.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/dialogs/DialogNameInput.h"
#include "game/shell/dialogs/DialogPlayerSelect.h"
#include "tests/game/shell/dialogs/ShellDialogTest.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/game/InstalledProfiles.h"

#include <memory>
#include <string>
#include <vector>

namespace playerdialogs
{

// Notes, at each save of the list, every profile's name and difficulty as the file holds them
// (-1 for a profile without one).
class NotingPlayerManager : public Tovan2::PlayerManager
{
public:
    NotingPlayerManager() : PlayerManager("test") {}
    void savePlayerList() override
    {
        PlayerManager::savePlayerList();
        waitForSaves();
        std::vector<std::pair<std::string, int>> saved;
        Tovan2::PropertyStore store(listFilePath());
        Tovan2::PropertyNodePtr list =
            store.loadFile(store.getPath(), getFileMode()) ? store.getNode("players") : nullptr;
        Tovan2::PropertyVectorPtr profiles = list ? list->getVector("playernames") : nullptr;
        for (int32_t i = 0; profiles && i < profiles->size(); ++i)
        {
            Tovan2::PropertyNodePtr profile = profiles->getNode(i);
            Tovan2::PropertyValuePtr name = profile ? profile->getValue("name") : nullptr;
            Tovan2::PropertyValuePtr difficulty = profile ? profile->getValue("difficulty") : nullptr;
            saved.emplace_back(name ? name->getText() : std::string(), difficulty ? difficulty->toInt() : -1);
        }
        saves.push_back(saved);
    }

    std::vector<std::vector<std::pair<std::string, int>>> saves;
};

class RecordingScene : public SceneCare
{
public:
    static std::vector<std::string>& commands()
    {
        static std::vector<std::string> told;
        return told;
    }
    void onCommand(const std::string& command, Tovan2::GameNode* /*sender*/) override
    {
        commands().push_back(command);
    }
};

class PlayerDialogsTest : public shelltest::ShellDialogTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.made());
        ShellDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        context->gameId = "larkspur";
        factory->addFactory("Switch", Tovan2::Switch::createFactory());
        factory->addFactory("LabelInput", Tovan2::LabelInput::createFactory());
        factory->addFactory(DialogPlayerSelect::LUA_CLASS, DialogPlayerSelect::createFactory());
        factory->addFactory(DialogNameInput::LUA_CLASS, DialogNameInput::createFactory());
        factory->addFactory("RecordingScene", std::make_shared<Tovan2::NodeFactory<RecordingScene>>());
        registerProgressClasses(*factory);
        sounds->add("default", DialogNameInput::TICK_SOUND);
        players = std::make_unique<NotingPlayerManager>();
        installed = std::make_unique<gametest::InstalledProfiles>(players.get());
        RecordingScene::commands().clear();
        ASSERT_NE(luaScene("menu", "class = 'RecordingScene'"), nullptr);
        manager->gotoScene("menu");
        frame(16);
        scene = dynamic_cast<SceneCare*>(manager->currentScene());
        ASSERT_NE(dynamic_cast<RecordingScene*>(scene), nullptr);
        describeYesNo();
        setFadeTime("0");
        run(R"(
            dialogs.DIALOG_PLAYERSELECT = { class = 'DialogPlayerSelect', width = 300, height = 260,
              nameButton = { class = 'Button', y = 20, width = 200, height = 30, spacing = 36 },
              nameLabel = { class = 'Label', font = 'MONO', section = 'default', x = 10, y = 5, width = 180 },
              components = {
                { class = 'Button', name = 'BUTTON_ADD', x = 20, y = 220, width = 60, height = 20 },
                { class = 'Button', name = 'BUTTON_REMOVE', x = 120, y = 220, width = 60, height = 20 },
                { class = 'Button', name = 'BUTTON_OK', x = 220, y = 220, width = 60, height = 20 },
                { class = 'Sprite', name = 'BORDER', x = 46, y = -4, width = 208, height = 38 } } }
            dialogs.new_player = { class = 'DialogNameInput', width = 300, height = 200,
              components = {
                { class = 'LabelInput', name = 'INPUT_NAME', x = 150, y = 40, width = 200, height = 24,
                  label = { font = 'MONO', section = 'default' } },
                { class = 'Switch', name = 'D0', group = 36, x = 20, y = 100, width = 20, height = 20 },
                { class = 'Switch', name = 'D1', group = 36, x = 60, y = 100, width = 20, height = 20 },
                { class = 'Switch', name = 'D2', group = 36, x = 100, y = 100, width = 20, height = 20 },
                { class = 'Label', name = 'DIFFICULTY', font = 'MONO', section = 'default', x = 20, y = 130,
                  width = 260 },
                { class = 'Button', name = 'BUTTON_OK', x = 60, y = 160, width = 60, height = 20 },
                { class = 'Button', name = 'BUTTON_CANCEL', x = 180, y = 160, width = 60, height = 20 } } }
        )");
    }

    void TearDown() override
    {
        run("player = nil");
        scene = nullptr;
        installed.reset();
        players.reset();
        ShellDialogTest::TearDown();
    }

    // Profiles of the names, in order; the one at current (when any) is the current profile.
    void addPlayers(const std::vector<std::string>& names, int current = 0)
    {
        for (const std::string& name : names)
            ASSERT_TRUE(players->addPlayer(std::make_shared<CarePlayer>(Tovan2::UTF8String(name))));
        if (current >= 0 && current < static_cast<int>(names.size()))
            players->selectPlayer(names[current]);
        players->saves.clear();
    }

    std::string currentName() const
    {
        return players->getCurrentPlayer() ? players->getCurrentPlayer()->getName().str()
                                           : std::string("(none)");
    }

    // The dialog made by the current scene from its description, added to it and shown.
    template <class T> T* open(const std::string& name)
    {
        auto* dialog = dynamic_cast<T*>(scene->getDialog(name));
        if (!dialog)
            return nullptr;
        scene->addChild(dialog);
        dialog->show();
        frame(16);
        return dialog;
    }

    Tovan2::Button* buttonIn(Tovan2::GameNode* dialog, const std::string& name)
    {
        return dialog ? dynamic_cast<Tovan2::Button*>(dialog->findChild(name, true)) : nullptr;
    }

    testsupport::TempFolder folder{"player-dialogs"};
    testsupport::ScopedEnv dataHome{"LARKSPUR_DATA_HOME", folder.path()};
    std::unique_ptr<NotingPlayerManager> players;
    std::unique_ptr<gametest::InstalledProfiles> installed;
};

} // namespace playerdialogs
