#pragma once
// The shop over the game's own ward: the data folder's shop fixture (ShopDataTest.h) with the
// ward's pictures loaded as well and the game's scripts run as the game runs them
// (script/Main.lua, then script/Scenes.lua), so that a shift script's level carries its room's real
// furniture, stations and upgrades, and the shop is the one that level leaves for.
#include "engine/render/images/ResourceImage.h"
#include "tests/game/shell/shop/ShopDataTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace shoptest
{

class ShopWardDataTest : public ShopDataTest
{
protected:
    void SetUp() override
    {
        ShopDataTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* part : {"script", "engine"})
            std::filesystem::create_directory_symlink(testsupport::sourcePath(std::string("data/") + part),
                                                      std::filesystem::path(folder.path()) / part);
        loadWardPictures();
        if (HasFatalFailure())
            return;
        host->doFile("script/Main.lua", 1);
        run("function logLine(text) io.stderr:write(text .. '\\n') end");
        host->doFile("script/Scenes.lua", 1);
        // The shift's own cards are their tests' business.
        run(R"(
            dialogs.DIALOG_SHIFTBEGIN = { class = "Dialog" }
            dialogs.DIALOG_SHIFTEND = { class = "TestShiftEndCard" }
            dialogs.DIALOG_UNLOCKED = { class = "TestUnlockNotice" }
        )");
    }

    void TearDown() override
    {
        wardArt.reset();
        ShopDataTest::TearDown();
    }

    // The ward's sections (furniture, backdrops, people, icons), listed for the level like the shop's.
    void loadWardPictures()
    {
        wardArt = std::make_unique<Tovan2::ResourceManagerBase>(
            host.get(), factory.get(), Tovan2::ResourceManagerBase::eLoaderMode::SYNCHRONOUS);
        for (const char* file :
             {"properties/characters.xml", "properties/sections_ward.xml", "properties/sections_hud.xml"})
            wardArt->addSectionFile(file);
        wardArt->reloadSections();
        for (const char* name : {"characters", "objects", "ward", "icons"})
        {
            Tovan2::ResourceSectionPtr section = wardArt->getSection(name);
            if (!section)
                continue;
            wardArt->loadSection(name, true);
            for (int pass = 0; pass < 3000 && !wardArt->isLoadingDone(); ++pass)
            {
            }
            ASSERT_TRUE(wardArt->isLoadingDone()) << name;
            Tovan2::ResourceSectionPtr known = resources.getSection(name);
            if (!known)
                known = resources.addSection(std::make_shared<Tovan2::ResourceSection>(name));
            for (const auto& entry : section->getResources())
            {
                if (!std::dynamic_pointer_cast<Tovan2::ResourceImage>(entry.second))
                    continue;
                known->store(entry.first, entry.second);
                level.addResourceEntry(name, entry.first);
            }
        }
    }

    // The shift script's level, built and made current as the game scene builds it.
    CareLevel* buildShift(int room, int shift)
    {
        profile->setShiftIdAndFile(room, shift);
        run("levelDesc = nil");
        host->doFile("script/shifts/shift" + std::to_string(room) + "_" + std::to_string(shift) + ".lua", 0);
        Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory->createFromLua(run("return levelDesc"));
        auto* built = dynamic_cast<CareLevel*>(made.get());
        if (!built)
            return nullptr;
        root->addChild(built);
        return built;
    }

    std::unique_ptr<Tovan2::ResourceManagerBase> wardArt;
};

} // namespace shoptest
