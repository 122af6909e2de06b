// The ward's story moment and its rush hour as the player sees them, from the data folder with the
// whole heads-up display, drawn through the Direct3D back end over the software device and held
// against tests/game/level/shift/golden/ward_story_welcome.png (the resident's first balloon
// between the story bars, over the children's ward) and ward_rush_hour.png (the event bar open
// with its count while the group is treated). LARKSPUR_UPDATE_GOLDEN=1 writes the references
// instead (look at them before committing them).
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/ResourceFont.h"
#include "engine/widgets/WidgetClasses.h"
#include "game/level/hud/EventBar.h"
#include "tests/game/level/shift/WardDataTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/game/DataFont.h"
#include "tests/support/game/HeldResource.h"

#include <tinyxml.h>

#include <map>
#include <memory>

namespace gametest
{
namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class WardDataStoryGolden : public WardDataTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        WardDataTest::registerClasses(objectFactory);
        Tovan2::registerWidgetClasses(objectFactory);
        objectFactory.addFactory("Label", Tovan2::Label::createFactory());
    }

    Tovan2::Renderer* pictureRenderer() override
    {
        if (setup.init() != Tovan2::Renderer::ERROR_NONE)
            return nullptr;
        context->sceneRenderer = setup.renderer.get();
        context->viewWidth = kWidth;
        context->viewHeight = kHeight;
        // The display's and the balloon's lettering.
        body = loadDataFont(setup.renderer.get(), "fonts/body.xml");
        title = loadDataFont(setup.renderer.get(), "fonts/title.xml");
        for (const char* name : {"HUD_TEXT"})
            HeldResource::store(resources, "hud", name, body->getFont());
        HeldResource::store(resources, "hud", "HUD_NUMBER", title->getFont());
        HeldResource::store(resources, "default", "FONT_BALLOON", body->getFont());
        for (const char* name : {"FONT_HUD", "FONT_SCORE_TEXT", "FONT_NAME"})
            HeldResource::store(resources, "default", name, title->getFont());
        return setup.renderer.get();
    }

    void SetUp() override
    {
        WardDataTest::SetUp();
        if (HasFatalFailure())
            return;
        // The display's and the balloon's pictures, and the texts of the string table.
        for (const char* name : {"hud", "scenegame", "default"})
        {
            ASSERT_TRUE(art->load(name, 2000)) << name;
            DataSections::handOn(art->section(name), resources, level, true);
        }
        readTexts();
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            auto found = texts.find(id);
            if (found == texts.end())
                return false;
            out = found->second;
            return true;
        };
    }

    void TearDown() override
    {
        context->textLookup = nullptr;
        context->sceneRenderer = nullptr;
        context->viewWidth = 0;
        context->viewHeight = 0;
        WardDataTest::TearDown();
    }

    void readTexts()
    {
        const std::string file = testsupport::readSourceFile("data/engine/commontext.xml");
        TiXmlDocument document;
        document.Parse(file.c_str(), nullptr, TIXML_ENCODING_UTF8);
        const TiXmlElement* root = document.RootElement();
        for (const TiXmlElement* entry = root ? root->FirstChildElement("String") : nullptr; entry;
             entry = entry->NextSiblingElement("String"))
            if (entry->Attribute("id"))
                texts[entry->Attribute("id")] = entry->GetText() ? entry->GetText() : "";
    }

    // The shift with the game's whole display, as the game scene builds it.
    CareLevel* buildWithDisplay(const std::string& script)
    {
        run("include('script/ward/hud.lua')");
        scene->getLuaTable()["gui"] = run("return hudDesc");
        run("levelDesc = nil");
        host->doFile(script, 0);
        Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory->createFromLua(run("return levelDesc"));
        auto* shift = dynamic_cast<CareLevel*>(made.get());
        if (shift)
            root->addChild(shift);
        return shift;
    }

    void expectFrame(CareLevel& shift, const std::string& name)
    {
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
        renderscenes::drawNodeTree(shift, g);
        renderscenes::drawNodeTree(*scene, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
        EXPECT_EQ(
            renderscenes::checkGoldenFile("tests/game/level/shift/golden", name, setup.readBackBuffer()), "");
    }

    std::map<std::string, std::string> texts;
    std::shared_ptr<Tovan2::ResourceFont> body;
    std::shared_ptr<Tovan2::ResourceFont> title;
    d3dtest::D3DSetup setup{kWidth, kHeight};
};

TEST_F(WardDataStoryGolden, TheResidentWelcomesTheNurseToTheChildrensWard)
{
    ASSERT_NE(setup.renderer, nullptr);
    profile->setShiftIdAndFile(2, 1);
    CareLevel* shift = buildWithDisplay("script/shifts/shift2_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    // The bars are in, the first balloon has popped up, the skip button is offered.
    for (int ms = 0; ms < 1600; ms += kFrame)
        step(kFrame);
    ASSERT_TRUE(shift->story().isInStoryMode());
    expectFrame(*shift, "ward_story_welcome");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataStoryGolden, TheRushHourOpensTheEventBar)
{
    ASSERT_NE(setup.renderer, nullptr);
    profile->setShiftIdAndFile(2, 3);
    CareLevel* shift = buildWithDisplay("script/shifts/shift2_3.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    defineQuickPlayer();
    // One of the group has paid: the bar is open and counts it.
    ASSERT_TRUE(stepUntil(
        [&]
        {
            run("turn()");
            return truth("ward.events.rush.treated == 1");
        },
        200000))
        << takeLog();
    for (int ms = 0; ms < 1200; ms += kFrame)
        step(kFrame);
    ASSERT_NE(shift->hud().getEventBar(), nullptr);
    EXPECT_EQ(shift->hud().getEventBar()->getValueLabel()->getText().str(), "1/4");
    expectFrame(*shift, "ward_rush_hour");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
