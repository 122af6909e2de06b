// The heads-up display as the game ships it: data/script/ward/hud.lua's "hudDesc" built on a
// running shift from the data folder's own section file, pictures, fonts and texts. Every control
// the shift looks up is there with its class and (for the pictures) an image that loads, and a
// frame of the display mid-shift, through the Direct3D back end over the software device, is held
// against tests/game/level/hud/golden/hud_data_shift.png (LARKSPUR_UPDATE_GOLDEN=1 writes it
// instead; look at it before committing it).
#include "engine/render/graphics/Graphics.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/WidgetClasses.h"
#include "engine/widgets/buttons/Button.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/level/hud/EventBar.h"
#include "game/progress/trophies/TrophyPopup.h"
#include "game/shell/dialogs/BalloonDialog.h"
#include "game/world/marks/CheckSprite.h"
#include "game/world/marks/ClockSprite.h"
#include "game/world/sprite/ThresholdSprite.h"
#include "game/world/timer/Timer.h"
#include "tests/game/level/shift/ShiftTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/game/DataSections.h"

#include <tinyxml.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gametest
{
namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The string table's texts by id.
std::map<std::string, std::string> readTexts(const std::string& relative)
{
    std::map<std::string, std::string> texts;
    const std::string file = testsupport::readSourceFile(relative);
    TiXmlDocument document;
    document.Parse(file.c_str(), nullptr, TIXML_ENCODING_UTF8);
    EXPECT_FALSE(file.empty() || document.Error()) << relative;
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* entry = root ? root->FirstChildElement("String") : nullptr; entry;
         entry = entry->NextSiblingElement("String"))
        if (entry->Attribute("id"))
            texts[entry->Attribute("id")] = entry->GetText() ? entry->GetText() : "";
    return texts;
}

class HudData : public ShiftTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        ShiftTest::registerClasses(objectFactory);
        Tovan2::registerWidgetClasses(objectFactory);
        objectFactory.addFactory("Label", Tovan2::Label::createFactory());
        objectFactory.addFactory(BalloonDialog::LUA_CLASS, BalloonDialog::createFactory());
        // The resource kinds of the data folder's section files, made by the test's renderer.
        addDataResourceKinds(
            objectFactory, [this] { return setup.renderer.get(); }, DataKinds{true, true});
    }

    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        ShiftTest::registerLuaClasses(luaState);
        BalloonDialog::registerLuaClass(luaState);
    }

    void SetUp() override
    {
        ShiftTest::SetUp();
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        context->sceneRenderer = setup.renderer.get();
        context->viewWidth = kWidth;
        context->viewHeight = kHeight;
        texts = readTexts("data/engine/commontext.xml");
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            auto found = texts.find(id);
            if (found == texts.end())
                return false;
            out = found->second;
            return true;
        };
        // The display's sections and the people, as the game's resource manager reads them;
        // each picture loads when it is first asked for.
        data = std::make_unique<Tovan2::ResourceManagerBase>(
            host.get(), factory.get(), Tovan2::ResourceManagerBase::eLoaderMode::SYNCHRONOUS);
        data->addSectionFile("properties/sections_hud.xml");
        data->addSectionFile("properties/characters.xml");
        data->readSectionFiles();
        context->resources = data.get();
        // The game's first script, then the display's.
        run("dofile('script/Main.lua'); include('script/ward/hud.lua')");
        ASSERT_TRUE(truth("type(hudDesc) == 'table'")) << "script/ward/hud.lua gives no hudDesc";
    }

    void TearDown() override
    {
        context->textLookup = nullptr;
        context->sceneRenderer = nullptr;
        context->viewWidth = 0;
        context->viewHeight = 0;
        ShiftTest::TearDown();
    }

    // A shift of room 2 running with the display of the data folder, targets 300 and 330 (the
    // expert mark close to the target's).
    CareLevel* shiftWithDisplay()
    {
        scene->getLuaTable()["gui"] = run("return hudDesc");
        CareLevel* shift = runningShift(
            "{class = 'CareLevel', name = 'ward', levelId = 23, targetScore = 300, expertScore = 330, "
            "checkImage = 'CHECK_MARK', hideGUI = false, values = {closeDelay = 60000}, difficultySettings = "
            "{"
            "{timeSpeedMultiplier = 1}, {timeSpeedMultiplier = 1}, {timeSpeedMultiplier = 1}}}");
        if (shift)
        {
            scene->removeAllDialogs();
            shift->hud().layoutTargetMarks();
        }
        return shift;
    }

    void expectFrame(CareLevel& shift, const std::string& name)
    {
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Tovan2::Color(0.93f, 0.87f, 0.76f));
        renderscenes::drawNodeTree(shift, g);
        renderscenes::drawNodeTree(*scene, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
        EXPECT_EQ(renderscenes::checkGoldenFile("tests/game/level/hud/golden", name, setup.readBackBuffer()),
                  "");
    }

    std::map<std::string, std::string> texts;
    d3dtest::D3DSetup setup{kWidth, kHeight};
    // Relative file names are the data folder's while the test runs.
    testsupport::CurrentFolder dataFolder{testsupport::sourcePath("data")};
    std::unique_ptr<Tovan2::ResourceManagerBase> data;
};

template <class T> bool isA(Tovan2::GameNode* node)
{
    return dynamic_cast<T*>(node) != nullptr;
}

// A sprite that shows a picture: one that loaded from the data folder.
bool showsPicture(Tovan2::GameNode* node)
{
    auto* sprite = dynamic_cast<Tovan2::Sprite*>(node);
    return sprite && sprite->getImage() && sprite->getImage()->getFirstFrame();
}

TEST_F(HudData, EveryControlTheShiftLooksUpIsThereWithItsClass)
{
    CareLevel* shift = shiftWithDisplay();
    ASSERT_NE(shift, nullptr);
    const std::pair<const char*, std::function<bool(Tovan2::GameNode*)>> controls[] = {
        {"EVENTBAR", isA<EventBar>},
        {"BUTTON_MENU",
         [](Tovan2::GameNode* node) { return isA<Tovan2::Button>(node) && showsPicture(node); }},
        {"LABEL_SCORE", isA<Tovan2::Label>},
        {"LABEL_SCORE_VALUE", isA<Tovan2::Label>},
        {"LABEL_SCORE_TARGET", isA<Tovan2::Label>},
        {"LABEL_SCORE_EXPERT", isA<Tovan2::Label>},
        {"BAR_SCORE", showsPicture},
        {"CLOCK_POINTER", showsPicture},
        {"CLOCK_POINTER_SHADOW", showsPicture},
        {"CLOCK_ALERT", showsPicture},
        {"SPRITE_ARROW_TARGET", showsPicture},
        {"SPRITE_ARROW_EXPERT", showsPicture},
        {"CLOCK_FILL",
         [](Tovan2::GameNode* node) { return isA<ThresholdSprite>(node) && showsPicture(node); }},
        // The event bar's parts.
        {"LABEL_EVENT", isA<Tovan2::Label>},
        {"LABEL_EVENT_VALUE", isA<Tovan2::Label>},
        {"SPRITE_ICON", showsPicture},
        {"SPRITE_CURTAIN", showsPicture},
        {"BAR_EVENT", showsPicture},
    };
    for (const auto& [name, fits] : controls)
    {
        Tovan2::GameNode* found = shift->findChild(name, true);
        EXPECT_TRUE(found && fits(found)) << name;
    }
    // The room and shift, with the room's name (it moves into the scene where the scene is a node).
    Tovan2::GameNode* shown = shift->findChild("SHIFT_INDICATOR", true);
    auto* indicator = dynamic_cast<Tovan2::Label*>(shown ? shown : scene->findChild("SHIFT_INDICATOR", true));
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->getText().str(), "Children's Ward · Shift 3");
    EXPECT_EQ(shift->hud().getEventBar(), shift->findChild("EVENTBAR", true));
    EXPECT_TRUE(truth("eventBar ~= nil"));
    // The score caption is the string table's; the number starts at 0.
    EXPECT_EQ(dynamic_cast<Tovan2::Label*>(shift->findChild("LABEL_SCORE", true))->getText().str(), "Hearts");
    EXPECT_EQ(dynamic_cast<Tovan2::Label*>(shift->findChild("LABEL_SCORE_VALUE", true))->getText().str(),
              "0");
    // Story mode has its pictures and fonts: the skip button and the prompt.
    ASSERT_NE(shift->hud().getSkipButton(), nullptr);
    EXPECT_TRUE(showsPicture(shift->hud().getSkipButton()));
    ASSERT_NE(shift->hud().getClickToContinueLabel(), nullptr);
    EXPECT_EQ(shift->hud().getClickToContinueLabel()->getText().str(), "Click to continue");
    EXPECT_GT(shift->hud().getClickToContinueLabel()->getWidth(), 0.0f) << "the prompt's font did not load";
}

TEST_F(HudData, EveryPictureAndFontOfTheSectionFileLoads)
{
    int resources = 0;
    for (const char* name : {"hud", "scenegame", "icons", "default", "minigames"})
    {
        Tovan2::ResourceSectionPtr section = data->getSection(name);
        ASSERT_NE(section, nullptr) << name;
        for (const auto& entry : section->getResources())
        {
            ++resources;
            EXPECT_NE(data->getResource(entry.first, name), nullptr) << entry.first << ":" << name;
        }
    }
    EXPECT_GT(resources, 60);
    // The heart row's four looks, the break and the treatment counter are strips of frames.
    for (const auto& [name, frames] :
         std::map<std::string, int>{{"HEALTH_HEARTS", 4}, {"HEALTH_HEARTS_BIG", 2}, {"TREATMENT_COUNT", 6}})
    {
        auto image = data->getContentAs<Tovan2::ResourceImage>(name, "icons");
        ASSERT_TRUE(image && image->getImage()) << name;
        EXPECT_EQ(image->getImage()->getFrameCount(), frames) << name;
    }
}

TEST_F(HudData, TheDisplayOfARunningShift)
{
    CareLevel* shift = shiftWithDisplay();
    ASSERT_NE(shift, nullptr);
    ASSERT_EQ(shift->score().getScoreBarMaximum(), 363);

    // Fifty-two seconds into the minute: the clock's last seconds blink.
    ASSERT_TRUE(stepUntil([&] { return shift->clock().getElapsedTime() >= 52000.0f; }, 56000));
    // Past the target, short of the expert score.
    shift->heartScore().add(310, true);

    // The event: 12 of 20, its curtain up.
    EventBar* event = shift->hud().getEventBar();
    ASSERT_NE(event, nullptr);
    texts["TEST_EVENT"] = "Flowers";
    event->setDescription("TEST_EVENT");
    event->setTargetValue(20.0f);
    event->setValue(12.0f);
    event->activate();

    // Two patients with their hearts, one waiting for a bandage; a work clock; a check mark.
    auto patientAt = [&](const std::string& name, const std::string& look, int hearts, float x, float y)
    {
        auto* made = dynamic_cast<Patient*>(shift->add(run(
            "return {class = 'Patient', name = '" + name + "', baseAnimation = '" + look +
            "', hearts = " + std::to_string(hearts) + ", diseaseDesc = {class = 'Disease', steps = {}}}")));
        if (made)
        {
            made->setAnchor(Tovan2::AnchorPoint::Bottom);
            made->setLocation(x, y);
            made->setHealthIconActive(true);
        }
        return made;
    };
    Patient* ann = patientAt("ann", "PATIENT_WOMAN", 3, 330.0f, 420.0f);
    Patient* bob = patientAt("bob", "PATIENT_BOY_NORMAL", 5, 560.0f, 470.0f);
    ASSERT_TRUE(ann && bob);
    ann->createOverhead("ICON_BANDAGE", nullptr, false, false);
    auto timer = std::make_shared<Timer>(4000);
    timer->update(1500);
    Tovan2::SmartPtr<ClockSprite> clock(new ClockSprite(timer, 0.0f, -150.0f));
    shift->layers().getGameLayer()->addChild(clock.get());
    clock->updatePosition(bob);
    Tovan2::SmartPtr<CheckSprite> check(new CheckSprite(720.0f, 330.0f));
    check->setValue(2);
    shift->layers().getGameLayer()->addChild(check.get());

    // A speech balloon from the script's description, pointing at the first patient.
    texts["TEST_BALLOON"] = "Click a patient, then the station that treats her.";
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory->createFromLua(run("return speechBalloonDesc"));
    auto* balloon = dynamic_cast<BalloonDialog*>(made.get());
    ASSERT_NE(balloon, nullptr);
    publish("balloon", balloon);
    run("setUpSpeechBalloon(balloon); balloon.textId = 'TEST_BALLOON'; balloon.doPopIn = false");
    balloon->onShow();
    balloon->setTipPosition(330.0f, 222.0f);

    for (int ms = 0; ms < 1200; ms += kFrame)
        step(kFrame);

    EXPECT_EQ(shift->flow().getShiftState(), CareLevel::RUNNING);
    EXPECT_EQ(ann->getHealth(), 2);
    EXPECT_EQ(bob->getHealth(), 4);
    EXPECT_EQ(event->getValueLabel()->getText().str(), "12/20");
    expectFrame(*shift, "hud_data_shift");
}

TEST_F(HudData, StoryModeCoversTheDisplayWithItsBarsAndPrompt)
{
    CareLevel* shift = shiftWithDisplay();
    ASSERT_NE(shift, nullptr);
    shift->startStory();
    shift->hud().showClickToContinue();
    for (int ms = 0; ms < 1000; ms += kFrame)
        step(kFrame);
    ASSERT_FLOAT_EQ(shift->hud().getStoryBarBottom()->getY(), kHeight - number("storyBarsBottomHeight"));
    EXPECT_FALSE(shift->hud().getMenuButton()->isEnabled());
    EXPECT_FLOAT_EQ(shift->hud().getClickToContinueLabel()->getAlpha(), 1.0f);
    expectFrame(*shift, "hud_data_story");
}

// The width and height of a PNG file of the data folder, read from its header; 0 x 0 when it is
// no PNG.
std::pair<int, int> hudPngSize(const std::string& relative)
{
    const std::string bytes = testsupport::readSourceFile(relative);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {0, 0};
    auto word = [&bytes](size_t at)
    {
        int value = 0;
        for (size_t i = at; i < at + 4; ++i)
            value = value * 256 + static_cast<unsigned char>(bytes[i]);
        return value;
    };
    return {word(16), word(20)};
}

// A won trophy's popup stays two seconds on the screen while the shift runs on: where it rests
// (its bar, the data folder's picture) it covers none of the display's counters, pictures or
// controls (the hearts, the score bar and its marks, the room and shift, the clock, the menu, the
// event bar).
TEST_F(HudData, ATrophyPopupRestsClearOfEveryPartOfTheDisplay)
{
    CareLevel* shift = shiftWithDisplay();
    ASSERT_NE(shift, nullptr);
    step(kFrame);
    const auto [barWidth, barHeight] = hudPngSize("data/images/shell/popup_bar.png");
    ASSERT_GT(barWidth, 0);
    const float left = TrophyPopup::SHOWN_X;
    const float top = TrophyPopup::SHOWN_Y;
    const float right = left + static_cast<float>(barWidth);
    const float bottom = top + static_cast<float>(barHeight);
    ASSERT_LE(bottom, static_cast<float>(kHeight));
    Tovan2::GameNode* hud = shift->findChild("HUD", true);
    ASSERT_NE(hud, nullptr);
    std::vector<Tovan2::GameNode*> parts{hud};
    for (size_t at = 0; at < parts.size(); ++at)
        for (Tovan2::GameNode* child = parts[at]->firstChild(); child; child = child->getSibling())
            parts.push_back(child);
    if (Tovan2::GameNode* indicator = scene->findChild("SHIFT_INDICATOR", true))
        parts.push_back(indicator);
    int checked = 0;
    for (Tovan2::GameNode* node : parts)
    {
        auto* part = dynamic_cast<Tovan2::Sprite*>(node);
        if (!part || part == hud || part->getWidth() <= 0.0f || part->getHeight() <= 0.0f)
            continue;
        ++checked;
        const float partLeft = part->getScreenX() - part->getAnchor().x;
        const float partTop = part->getScreenY() - part->getAnchor().y;
        const bool apart = partLeft + part->getWidth() <= left || partLeft >= right ||
                           partTop + part->getHeight() <= top || partTop >= bottom;
        EXPECT_TRUE(apart) << part->getName() << " at " << partLeft << "," << partTop << " size "
                           << part->getWidth() << "x" << part->getHeight();
    }
    EXPECT_GT(checked, 15);
}

} // namespace
} // namespace gametest
