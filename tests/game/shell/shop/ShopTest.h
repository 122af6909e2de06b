#pragma once
// Fixture of the upgrade shop's tests: the shift fixture (a current player profile over the real
// player progress, a player manager that counts its saves, a scene manager's current scene) with
// labels, buttons and the shop's dialogs registered, a view of 800 × 600, a monospaced font "MONO"
// (10 pixels a character, lines 20 high), the shop's pictures, its sound, a string table, the
// panel's blueprint "SHOP_GUI" and the dialogs' descriptions. The shift's level is a room with two
// upgrades (a plant bought from level 0 and a lamp that starts at level 1); the pointer is the
// fixture's.
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/WidgetClasses.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/Level.h"
#include "game/level/Upgrade.h"
#include "game/progress/context/ProgressLevelServices.h"
#include "game/shell/dialogs/DialogCare.h"
#include "game/shell/shop/DialogShopBuy.h"
#include "game/shell/shop/DialogShopInfo.h"
#include "game/shell/shop/ShopBuilder.h"
#include "game/shell/shop/ShopClasses.h"
#include "game/shell/shop/ShopLevel.h"
#include "game/shell/shop/UpgradeObject.h"
#include "tests/game/level/shift/ShiftTest.h"
#include "tests/support/game/HeldResource.h"
#include "tests/support/game/TestSounds.h"
#include "tests/text/labels/LabelTestSupport.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shoptest
{

using Props = std::initializer_list<std::pair<const char*, std::string>>;

class ShopTest : public gametest::ShiftTest
{
protected:
    static constexpr int kViewWidth = 800;
    static constexpr int kViewHeight = 600;

    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        gametest::ShiftTest::registerClasses(objectFactory);
        Tovan2::registerWidgetClasses(objectFactory);
        objectFactory.addFactory("Label", Tovan2::Label::createFactory());
        objectFactory.addFactory(DialogCare::LUA_CLASS, DialogCare::createFactory());
        registerShopClasses(objectFactory);
    }

    void SetUp() override
    {
        gametest::ShiftTest::SetUp();
        if (HasFatalFailure())
            return;
        // The profile asks the current level whether an upgrade starts unbought.
        progressLevel = std::make_unique<Tovan2::ScopedService<iProgressLevelServices>>(&levels->context);
        context->viewWidth = kViewWidth;
        context->viewHeight = kViewHeight;
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            auto found = texts.find(id);
            out = found != texts.end() ? found->second : std::string();
            return true;
        };
        sounds = std::make_unique<gametest::TestSounds>(resources);
        sounds->add("sound", "SND_UPGRADE_BOUGHT");
        storeFont();
        addPictures();
        context->definitions["SHOP_GUI"] = panelDefinition();
        run(R"(
            dialogs.DIALOG_SHOP_BUY = { class = 'DialogShopBuy', width = 300, height = 300, components = {
                { class = 'Sprite', name = 'OBJECT', x = 100, y = 20 },
                { class = 'Label', name = 'HEADER', font = 'MONO', section = 'default', x = 10, y = 5 },
                { class = 'Label', name = 'MESSAGE', font = 'MONO', section = 'default', x = 10, y = 150 },
                { class = 'Label', name = 'POINTS', font = 'MONO', section = 'default', x = 10, y = 200 },
                { class = 'Button', name = 'BUTTON_BUY', x = 40, y = 260, width = 60, height = 20 },
                { class = 'Button', name = 'BUTTON_CANCEL', x = 200, y = 260, width = 60, height = 20 } } }
            dialogs.DIALOG_SHOP_INFO = { class = 'DialogShopInfo', components = {
                { class = 'Sprite', name = 'OBJECT', image = 'BUBBLE', section = 'shop', anchor = 'center' },
                { class = 'Label', name = 'HEADER', font = 'MONO', section = 'default' },
                { class = 'Label', name = 'MESSAGE', font = 'MONO', section = 'default' },
                { class = 'Label', name = 'POINTS', font = 'MONO', section = 'default' },
                { class = 'Sprite', name = 'ARROW', image = 'SHOP_ARROW', section = 'shop', y = -20 } } }
        )");
        pointerSource = [this](Tovan2::Point_t<float>& at)
        {
            at = pointer;
            return true;
        };
    }

    void TearDown() override
    {
        shop = nullptr;
        pointerSource = nullptr;
        context->definitions.clear();
        context->textLookup = nullptr;
        progressLevel.reset();
        gametest::ShiftTest::TearDown();
        sounds.reset();
    }

    virtual void storeFont()
    {
        gametest::HeldResource::store(resources, "default", "MONO", labeltest::monoFont(20.0f));
    }

    // The shop's pictures: the arrow (frame 0 affordable, 1 too dear), its glow, the marker, the
    // banner, the bubble and the items' stages.
    virtual void addPictures()
    {
        addImage("shop", "SHOP_ARROW", 16, 16, 2);
        addImage("shop", "SHOP_ARROW_HL", 16, 16);
        addImage("shop", "SHOP_RECOMMENDED", 12, 12);
        addImage("shop", "FULLY_DECORATED", 200, 40);
        addImage("shop", "BUBBLE", 116, 60);
        addImage("shop", "PIC_PLANT", 80, 100);
        addImage("shop", "PIC_LAMP", 80, 100);
        for (const char* stage : {"PLANT_1", "PLANT_2", "LAMP_1", "LAMP_2", "LAMP_3", "COOLER_1", "COOLER_2"})
            addImage("objects", stage, 40, 60);
    }

    // Property nodes of the blueprint, as the data manager holds them.
    static std::shared_ptr<Tovan2::PropertyNode>
    propertyNode(const std::string& type, Props values,
                 std::vector<std::shared_ptr<Tovan2::PropertyNode>> children = {})
    {
        auto made = std::make_shared<Tovan2::PropertyNode>("", type);
        for (const auto& value : values)
            made->add(std::make_shared<Tovan2::PropertyValue>(value.first, "String", value.second));
        if (!children.empty())
        {
            std::shared_ptr<Tovan2::PropertyVector> list = made->addVector("children");
            for (const auto& child : children)
                list->add(child);
        }
        return made;
    }

    // The panel: a sliding cover "TOP", the money labels and the three buttons.
    virtual std::shared_ptr<Tovan2::PropertyNode> panelDefinition()
    {
        return propertyNode(
            "Sprite", {{"name", "SHOP_GUI"}},
            {propertyNode("Sprite", {{"name", "TOP"}, {"width", "800"}, {"height", "600"}}),
             propertyNode("Label", {{"name", "LABEL_MONEY"},
                                    {"font", "MONO"},
                                    {"section", "default"},
                                    {"x", "600"},
                                    {"y", "10"}}),
             propertyNode("Label", {{"name", "LABEL_MONEY_VALUE"},
                                    {"font", "MONO"},
                                    {"section", "default"},
                                    {"x", "700"},
                                    {"y", "10"}}),
             propertyNode(
                 "Button",
                 {{"name", "BUTTON_MENU"}, {"x", "10"}, {"y", "560"}, {"width", "60"}, {"height", "30"}}),
             propertyNode(
                 "Button",
                 {{"name", "BUTTON_DONE"}, {"x", "700"}, {"y", "560"}, {"width", "60"}, {"height", "30"}}),
             propertyNode("Button", {{"name", "BUTTON_TROPHIES"},
                                     {"x", "360"},
                                     {"y", "560"},
                                     {"width", "60"},
                                     {"height", "30"}})});
    }

    // The room's level: the plant is bought from level 0 (100, then 300 points), the lamp starts at
    // level 1 (its level 2 costs 200, its level 3 400) and is recommended in shift 3; the water
    // cooler comes with "entertain1" at level id 30.
    CareLevel* makeRoom(const std::string& extra = "", int coolerFromLevel = 30)
    {
        return makeShift(wardDescription(
            "layoutId = 2, introductions = { entertain1 = { levelId = " + std::to_string(coolerFromLevel) +
            " } }, "
            "recommendedUpgrades = { {}, {}, { 'lamp' } }, "
            "upgrades = { ups = {"
            " { ojectId = 'plant', levels = {"
            "   { level = 0, price = 100, text = 'T_PLANT0', header = 'H_PLANT0', image = 'PIC_PLANT' },"
            "   { level = 1, price = 300, text = 'T_PLANT1', header = 'H_PLANT1', image = 'PIC_PLANT' },"
            "   { level = 2 } } },"
            " { ojectId = 'lamp', levels = {"
            "   { level = 1, price = 200, text = 'T_LAMP1', header = 'H_LAMP1', image = 'PIC_LAMP' },"
            "   { level = 2, price = 400, text = 'T_LAMP2', header = 'H_LAMP2', image = 'PIC_LAMP' },"
            "   { level = 3 } } },"
            " { ojectId = 'watercooler', levels = {"
            "   { level = 0, price = 50, text = 'T_COOL', header = 'H_COOL', image = 'PIC_LAMP' }, { level = "
            "1 } } }"
            "} }" +
            extra));
    }

    // A stage description of the picture at (x, y).
    static std::string stage(const std::string& name, const std::string& image, int x, int y,
                             const std::string& extra = "")
    {
        return "{ class = 'SpriteExt', name = '" + name + "', image = '" + image +
               "', section = 'objects', x = " + std::to_string(x) + ", y = " + std::to_string(y) + extra +
               " }";
    }

    // The shop's description: the plant (stages 1 and 2) at (100, 200), the lamp (stages 1 to 3) at
    // (400, 200), the water cooler at (600, 200), and the extra fields.
    static std::string shopDescription(const std::string& extra = "")
    {
        return "{ objects = {"
               " { name = 'plant', " +
               stage("plant", "PLANT_1", 100, 200) + ", " + stage("plant", "PLANT_2", 100, 200) +
               " },"
               " { name = 'lamp', " +
               stage("lamp", "LAMP_1", 400, 200) + ", " + stage("lamp", "LAMP_2", 400, 200) + ", " +
               stage("lamp", "LAMP_3", 400, 200) +
               " },"
               " { name = 'watercooler', " +
               stage("watercooler", "COOLER_1", 600, 200) + " } }" + extra + " }";
    }

    // The shop built by the application's builder from the description and placed in the level's
    // shop layer, as the level does when the shift is left.
    ShopLevel* openShop(CareLevel* level, const std::string& description = shopDescription())
    {
        if (!level)
            return nullptr;
        ShopBuilder builder(pointerSource);
        Tovan2::SmartPtr<Tovan2::GameNode> made = builder.buildShop(run("return " + description));
        shop = Tovan2::SmartPtr<ShopLevel>(dynamic_cast<ShopLevel*>(made.get()));
        if (shop && level->layers().getShopLayer())
            level->layers().getShopLayer()->addChild(shop.get());
        return shop.get();
    }

    // The current level's record of the upgrade at the player's level.
    static UpgradeLevel* upgradeRecord(const std::string& name)
    {
        Level* current = Level::getCurrent();
        return current ? current->upgrades().findUpgradeLevel(name) : nullptr;
    }

    UpgradeObject* item(const std::string& name) const { return shop ? shop->findItemByName(name) : nullptr; }

    // The visible stage index of the item; -1 when none shows.
    static int shownStage(const UpgradeObject* upgrade)
    {
        int shown = -1;
        for (int i = 0; upgrade && i < upgrade->stageCount(); ++i)
            if (upgrade->getStage(i)->isVisible())
                shown = shown == -1 ? i : -2;
        return shown;
    }

    // The live child of the shop's arrow node of that name.
    Tovan2::Sprite* arrowNamed(const std::string& name) const
    {
        Tovan2::GameNode* arrows = shop ? shop->getArrowNode() : nullptr;
        return arrows ? dynamic_cast<Tovan2::Sprite*>(arrows->findChild(name, false)) : nullptr;
    }

    // Live children of the arrow node.
    int arrowCount() const
    {
        int count = 0;
        for (Tovan2::GameNode* child = shop->getArrowNode()->firstChild(); child; child = child->getSibling())
            count += child->isObsolete() ? 0 : 1;
        return count;
    }

    std::vector<std::string> playing() const
    {
        std::vector<std::string> ids;
        for (const gametest::TestSounds::Play& play : sounds->sounding())
            ids.push_back(play.id);
        return ids;
    }

    // What a click on the button runs: its Lua "onClick".
    static void click(Tovan2::Button* button)
    {
        ASSERT_NE(button, nullptr);
        const Tovan2::LuaVar table = button->getLuaTable();
        const Tovan2::LuaVar onClick = table["onClick"];
        ASSERT_TRUE(onClick.isCallable());
        onClick.call(table);
    }

    std::map<std::string, std::string> texts{
        {"TEXT_SHOP_POINTS", "%d points"},
        {"TEXT_BUY_DIALOG_NO_MONEY", "Not enough points"},
        {"H_PLANT0", "Plant"},
        {"T_PLANT0", "A lovely plant for the corner"},
        {"T_PLANT0_SHORT", "A plant"},
        {"H_PLANT1", "Big plant"},
        {"T_PLANT1", "It grew"},
        {"H_LAMP1", "Lamp"},
        {"T_LAMP1", "A warm light"},
        {"H_LAMP2", "Bright lamp"},
        {"T_LAMP2", "Brighter"},
    };
    std::unique_ptr<gametest::TestSounds> sounds;
    std::unique_ptr<Tovan2::ScopedService<iProgressLevelServices>> progressLevel;
    Tovan2::Point_t<float> pointer{-100.0f, -100.0f};
    ShopLevel::PointerSource pointerSource;
    Tovan2::SmartPtr<ShopLevel> shop;
};

} // namespace shoptest
