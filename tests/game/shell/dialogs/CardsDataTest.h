#pragma once
// Fixture of the tests of the game's own cards: the results card's fixture (player "Ann" in room 2,
// shift 3, a level context, sounds and particles) with the start card, the hint balloon and the
// unlock notice registered too, and then the real data folder: the resource sections of
// properties/sections.xml and properties/sections_cards.xml (pictures and fonts loaded through the
// given renderer), the English string table of engine/commontext.xml, "tovan.getString" over it,
// and the descriptions of script/shell/cards.lua in place of the test's own.
#include "game/shell/dialogs/DialogHint.h"
#include "game/shell/dialogs/DialogShiftBegin.h"
#include "game/shell/dialogs/DialogUnlocked.h"
#include "tests/game/shell/dialogs/ShiftEndTest.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/game/DataSections.h"

#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

namespace cardsdata
{

class CardsDataTest : public shiftendtest::ShiftEndTest
{
protected:
    void SetUp() override
    {
        ShiftEndTest::SetUp();
        if (HasFatalFailure())
            return;
        factory->addFactory(DialogShiftBegin::LUA_CLASS, DialogShiftBegin::createFactory());
        factory->addFactory(DialogHint::LUA_CLASS, DialogHint::createFactory());
        factory->addFactory(DialogUnlocked::LUA_CLASS, DialogUnlocked::createFactory());
        sounds->add("sound", "SND_SHIFT_START");
        sounds->add("sound", "SND_END_POINTS");
    }

    // The data folder's sections, texts and card descriptions, pictures made for the renderer;
    // more section files and sections of other areas when a test shows their pictures.
    void loadGameData(Tovan2::Renderer* pictures, const std::vector<std::string>& moreFiles = {},
                      const std::vector<std::string>& moreSections = {})
    {
        gametest::addDataResourceKinds(*factory, pictures, gametest::DataKinds{true, false});
        {
            testsupport::CurrentFolder data(testsupport::sourcePath("data"));
            resources->addSectionFile("properties/sections.xml");
            resources->addSectionFile("properties/sections_cards.xml");
            for (const std::string& file : moreFiles)
                resources->addSectionFile(file);
            resources->reloadSections();
            for (const char* name : {"fonts", "cards", "shift"})
                resources->loadSection(name, false);
            for (const std::string& name : moreSections)
                resources->loadSection(name, false);
            // Loaded here, while the data folder is the current one.
            bool done = false;
            for (int pass = 0; pass < 100000 && !done; ++pass)
                done = resources->isLoadingDone();
            EXPECT_TRUE(done) << "the data's sections did not load";
        }
        texts = readStringTable("data/engine/commontext.xml");
        run("cardTexts = {}\n"
            "tovan = tovan or {}\n"
            "tovan.getString = function(id) return cardTexts[id] or '' end");
        for (const auto& [id, text] : texts)
        {
            Tovan2::LuaVar table = host->getGlobal("cardTexts");
            table[id] = text;
        }
        host->doFile(testsupport::sourcePath("data/script/shell/cards.lua"), 0);
    }

    // The String entries of a string table below the source folder, by id.
    static std::map<std::string, std::string> readStringTable(const std::string& relative)
    {
        std::map<std::string, std::string> table;
        const std::string text = testsupport::readSourceFile(relative);
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        EXPECT_FALSE(text.empty() || document.Error()) << relative;
        const TiXmlElement* root = document.RootElement();
        for (const TiXmlElement* entry = root ? root->FirstChildElement("String") : nullptr; entry;
             entry = entry->NextSiblingElement("String"))
            if (const char* id = entry->Attribute("id"))
                table[id] = entry->GetText() ? entry->GetText() : "";
        return table;
    }

    // The dialog of that name made by the scene, added and shown.
    template <class T> T* showDialog(const std::string& name)
    {
        auto* dialog = dynamic_cast<T*>(scene->getDialog(name));
        if (!dialog)
            return nullptr;
        scene->addChild(dialog);
        dialog->show();
        return dialog;
    }
};

} // namespace cardsdata
