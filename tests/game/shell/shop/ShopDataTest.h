#pragma once
// The shop as the game's data folder makes it: the pictures and fonts of the "shop" section
// (properties/sections_shop.xml), the panel blueprint "SHOP_GUI" (properties/definitions_shop.xml),
// the English string table, and script/shell/shop.lua with its room lists and dialogs. The room is
// a shift's level whose description gets its room's shop through the script's addRoomShop; the
// shop is built the way the level leaves for it.
#include "engine/app/data/DataManager.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/text/fonts/ResourceFont.h"
#include "tests/game/shell/shop/ShopTest.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/game/DataFont.h"
#include "tests/support/game/DataSections.h"

namespace shoptest
{

class ShopDataTest : public ShopTest
{
protected:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    void SetUp() override
    {
        ShopTest::SetUp();
        if (HasFatalFailure())
            return;
        context->viewWidth = kScreenWidth;
        context->viewHeight = kScreenHeight;
        loadTexts();
        // Only the texts the table has: the bubble asks whether a short form exists.
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            auto found = texts.find(id);
            if (found == texts.end())
                return false;
            out = found->second;
            return true;
        };
        run("logLine = logLine or print");
        host->doFile(testsupport::sourcePath("data/script/shell/shop.lua"), 0);
        ASSERT_TRUE(truth("type(addRoomShop) == 'function' and dialogs.DIALOG_SHOP_BUY ~= nil"));
    }

    void TearDown() override
    {
        shopSection.reset();
        art.reset();
        ShopTest::TearDown();
    }

    // The renderer the pictures and fonts are made for.
    virtual Tovan2::Renderer* pictureRenderer() { return &drawing.renderer; }

    void storeFont() override
    {
        ShopTest::storeFont();
        for (const char* name : {"body", "title"})
        {
            const std::shared_ptr<Tovan2::ResourceFont> font =
                gametest::loadDataFont(pictureRenderer(), std::string("fonts/") + name + ".xml");
            ASSERT_FALSE(font->hasError()) << font->describe();
            gametest::HeldResource::store(resources, "shop", name, font->getFont());
        }
    }

    // The section file's pictures, read by a resource manager of the data folder's own and handed
    // on to the fixture's resources (as a level lists its sections).
    void addPictures() override
    {
        gametest::addDataResourceKinds(*factory, pictureRenderer());
        gametest::linkDataFolder(folder.path(), {"images", "properties"});
        art = std::make_unique<gametest::DataSections>(host.get(), factory.get());
        art->read({"properties/sections_shop.xml"});
        shopSection = art->section("shop");
        ASSERT_NE(shopSection, nullptr);
        ASSERT_TRUE(art->load("shop", 1000));
        gametest::DataSections::handOn(shopSection, resources, level, true);
    }

    std::shared_ptr<Tovan2::PropertyNode> panelDefinition() override
    {
        testsupport::CurrentFolder data(testsupport::sourcePath("data"));
        Tovan2::DataManager definitions(nullptr);
        definitions.addFile("properties/definitions_shop.xml");
        definitions.reload();
        return definitions.getBlueprints().getNode("SHOP_GUI");
    }

    // The English string table.
    void loadTexts()
    {
        texts.clear();
        Tovan2::PropertyStore table(testsupport::sourcePath("data/engine/commontext.xml"));
        table.setCondenseWhitespace(false);
        ASSERT_TRUE(table.loadFiles());
        const Tovan2::ROVodiru<Tovan2::PropertyPtr>& children = table.getChildren();
        for (int32_t i = 0; i < children.size(); ++i)
            if (auto value = std::dynamic_pointer_cast<Tovan2::PropertyValue>(children[i]))
                texts[value->getName()] = value->getText();
    }

    // The room's shift level, made current: its description is the room's shop with the fields
    // given, for a profile playing that room.
    CareLevel* makeRoomOf(int room, const std::string& fields = "")
    {
        profile->setShiftIdAndFile(room, 2);
        run("roomDescription = addRoomShop({}, " + std::to_string(room) + ")");
        return makeShift(
            wardDescription("layoutId = " + std::to_string(room) +
                            ", upgrades = roomDescription.upgrades, objects = roomDescription.objects,"
                            " recommendedUpgrades = roomDescription.recommendedUpgrades" +
                            fields));
    }

    // The shop the level builds when the shift is left for it.
    ShopLevel* leaveForShop(CareLevel* room)
    {
        if (!room)
            return nullptr;
        ShopBuilder builder(pointerSource);
        Tovan2::ScopedService<iShopBuilder> installed(&builder);
        room->flow().exitLevel();
        shop = Tovan2::SmartPtr<ShopLevel>(dynamic_cast<ShopLevel*>(room->flow().getShopLevel()));
        return shop.get();
    }

    // Room 1's shop with the points given, its curtain risen and the pointer resting on the
    // waiting sofa, which the shop then holds as hovered.
    void restOnTheSofaOfRoomOne(int money, UpgradeObject*& sofa)
    {
        profile->setMoney(money);
        ASSERT_NE(leaveForShop(makeRoomOf(1)), nullptr);
        // The curtain rises.
        for (int ms = 0; ms < 1200; ms += kFrame)
            step(kFrame);
        sofa = item("waiting_sofa");
        ASSERT_NE(sofa, nullptr);
        pointer = middleOf(sofa);
        step(kFrame);
        ASSERT_EQ(shop->getHovered(), sofa);
    }

    // A point inside the item's shown stage, away from its transparent rim.
    static Tovan2::Point_t<float> middleOf(const UpgradeObject* upgrade)
    {
        const SpriteExt* stage = upgrade ? upgrade->displayedStage() : nullptr;
        if (!stage)
            return Tovan2::Point_t<float>(-100.0f, -100.0f);
        return Tovan2::Point_t<float>(stage->getX() + stage->getWidth() * 0.5f,
                                      stage->getY() + stage->getHeight() * 0.6f);
    }

    std::unique_ptr<gametest::DataSections> art;
    Tovan2::ResourceSectionPtr shopSection;
};

} // namespace shoptest
