#pragma once
// Fixture of the tests of the game's own menus as the data folder gives them: the menu dialogs'
// fixture with the player dialogs' classes too, the game's 1024 x 768 screen, the English string
// table of data/engine/commontext.xml, and loadMenus(), which reads properties/sections_menus.xml
// through the resource machinery (its pictures and fonts into the section "default", made by the
// renderer in pictureRenderer) and runs script/shell/menus.lua.
#include "engine/core/resources/ResourceSection.h"
#include "engine/render/images/Image.h"
#include "engine/widgets/textinput/LabelInput.h"
#include "game/shell/dialogs/DialogNameInput.h"
#include "game/shell/dialogs/DialogPlayerSelect.h"
#include "tests/game/shell/dialogs/MenuDialogTest.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/game/DataSections.h"

#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gamemenus
{

class GameMenusTest : public shelltest::MenuDialogTest
{
protected:
    static constexpr int SCREEN_WIDTH = 1024;
    static constexpr int SCREEN_HEIGHT = 768;

    void SetUp() override
    {
        MenuDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        context->viewWidth = SCREEN_WIDTH;
        context->viewHeight = SCREEN_HEIGHT;
        factory->addFactory("LabelInput", Tovan2::LabelInput::createFactory());
        factory->addFactory(DialogPlayerSelect::LUA_CLASS, DialogPlayerSelect::createFactory());
        factory->addFactory(DialogNameInput::LUA_CLASS, DialogNameInput::createFactory());
        sounds->add("default", DialogNameInput::TICK_SOUND);
        readEnglishTexts();
    }

    void TearDown() override
    {
        run("player = nil");
        MenuDialogTest::TearDown();
    }

    // The menus' section and script from the data folder, as the game loads them.
    void loadMenus()
    {
        gametest::addDataResourceKinds(*factory, pictureRenderer, gametest::DataKinds{true, false});
        {
            testsupport::CurrentFolder data(testsupport::sourcePath("data"));
            resources->addSectionFile("properties/sections_menus.xml");
            resources->reloadSections();
            resources->loadSection("default", true);
            while (!resources->isLoadingDone())
            {
            }
        }
        const std::vector<std::string> errors = resources->takeLoadErrors();
        ASSERT_TRUE(errors.empty()) << errors.front();
        const std::string script = testsupport::readSourceFile("data/script/shell/menus.lua");
        ASSERT_FALSE(script.empty());
        const int chunk = luaL_loadbuffer(L, script.data(), script.size(), "script/shell/menus.lua");
        ASSERT_EQ(chunk, 0) << lua_tostring(L, -1);
        const int ran = lua_pcall(L, 0, 0, 0);
        ASSERT_EQ(ran, 0) << lua_tostring(L, -1);
    }

    // The dialog the current scene makes by name, added to it and shown, as the game opens it.
    Tovan2::Dialog* openMenu(const std::string& name)
    {
        Tovan2::Dialog* dialog = scene->getDialog(name);
        if (!dialog)
            return nullptr;
        scene->addChild(dialog);
        dialog->show();
        frame(16);
        frame(16);
        return dialog;
    }

    // Shows a dialog made elsewhere (a question or a notice) in the current scene.
    Tovan2::Dialog* showMade(Tovan2::Dialog* dialog)
    {
        if (!dialog)
            return nullptr;
        scene->addChild(dialog);
        dialog->show();
        frame(16);
        frame(16);
        return dialog;
    }

    // The left edge of a sprite's picture on the screen.
    static float screenLeft(Tovan2::Sprite& sprite) { return sprite.getScreenX() - sprite.getAnchor().x; }
    static float screenTop(Tovan2::Sprite& sprite) { return sprite.getScreenY() - sprite.getAnchor().y; }
    static float screenCentreX(Tovan2::Sprite& sprite)
    {
        return screenLeft(sprite) + sprite.getWidth() / 2.0f;
    }

    std::map<std::string, std::string> english;

private:
    void readEnglishTexts()
    {
        const std::string table = testsupport::readSourceFile("data/engine/commontext.xml");
        TiXmlDocument document;
        document.Parse(table.c_str(), nullptr, TIXML_ENCODING_UTF8);
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        for (const TiXmlElement* entry = document.RootElement()->FirstChildElement("String"); entry;
             entry = entry->NextSiblingElement("String"))
        {
            if (entry->Attribute("id"))
                english[entry->Attribute("id")] = entry->GetText() ? entry->GetText() : "";
        }
        texts = english;
        // Only the table's ids exist, as in the game: the credits build lines for these alone.
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            ++lookups[id];
            auto found = texts.find(id);
            out = found != texts.end() ? found->second : std::string();
            return found != texts.end();
        };
    }
};

} // namespace gamemenus
