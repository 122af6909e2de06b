// The loading scene: it goes on to the room selection once its video has ended or the player has
// clicked after the click delay, and the background loading is complete; at the delay's end its
// loading picture becomes the click prompt.
#include "game/shell/scenes/SceneLoad.h"
#include "engine/render/images/ResourceImage.h"
#include "tests/game/shell/dialogs/ShellDialogTest.h"

#include <string>

namespace
{

using namespace shelltest;

class SceneLoadTest : public ShellDialogTest
{
protected:
    void SetUp() override
    {
        ShellDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        factory->addFactory(SceneLoad::LUA_CLASS, SceneLoad::createFactory());
        picture("LOADING");
        run("scenes.selection = { class = 'SceneCare' }");
    }

    void TearDown() override
    {
        run("s = nil");
        load = nullptr;
        ShellDialogTest::TearDown();
    }

    void picture(const std::string& name)
    {
        addPicture(name, 8, 8, dialogtest::solid(0xFF808080u));
        resources->getSection("default")->store(name, section->find(name));
    }

    // The scene made current with its loading picture (or the text node given); time 0 is the frame
    // in which it is first shown.
    void startLoad(
        const std::string& text = "{ class = 'Sprite', name = 'LOADING_TEXT', image = 'LOADING:default' }")
    {
        run("scenes.load = { class = 'SceneLoad', components = { " + text + " } }");
        Tovan2::Scene* made = manager->createScene("load", "");
        ASSERT_NE(made, nullptr);
        manager->setNextScene(made);
        frame(0);
        load = dynamic_cast<SceneLoad*>(manager->currentScene());
        ASSERT_EQ(load, made);
        load->getLuaTable().push();
        lua_setglobal(L, "s");
    }

    void advance(int ms)
    {
        for (; ms > 0; ms -= 10)
            frame(10);
    }

    // A left press on the scene as the input handler gives it; true when it was taken.
    bool click()
    {
        Tovan2::MouseMessageData data(Tovan2::PointF(100, 100), Tovan2::MouseMessageData::ButtonLeft, false);
        return load->onMouseLeftDown(&data);
    }

    // A selection scene is the next one (each switch makes its own).
    bool switched() const { return manager->getNext() && manager->getNext()->getName() == "selection"; }

    std::shared_ptr<Tovan2::Image> shownPicture() const
    {
        auto* text = dynamic_cast<Tovan2::Sprite*>(load->findChild(SceneLoad::LOADING_TEXT, true));
        return text ? text->getImage() : nullptr;
    }

    std::shared_ptr<Tovan2::Image> image(const std::string& name) const
    {
        return resources->getContentAs<Tovan2::ResourceImage>(name, "default")->getImage();
    }

    SceneLoad* load = nullptr;
};

TEST_F(SceneLoadTest, AClickCountsOnlyAfterTheDelay)
{
    startLoad();
    ASSERT_FALSE(HasFatalFailure());
    advance(SceneLoad::CLICK_DELAY - 10);
    EXPECT_FALSE(click()) << "the press is left to others";
    frame(0);
    EXPECT_FALSE(load->isClicked());
    EXPECT_FALSE(switched());
    advance(10);
    EXPECT_FALSE(click());
    EXPECT_TRUE(load->isClicked());
    frame(0);
    EXPECT_TRUE(switched());
    // The switch is asked for once: the selection takes over at the next update.
    frame(10);
    EXPECT_EQ(manager->currentScene(), manager->getScene("selection"));
}

TEST_F(SceneLoadTest, TheVideosEndSwitchesEvenBeforeTheDelay)
{
    struct Case
    {
        const char* value;
        bool ended;
    };
    const Case cases[] = {{"true", true}, {"1", true},      {"0", true},
                          {"'no'", true}, {"false", false}, {"nil", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        startLoad();
        ASSERT_FALSE(HasFatalFailure());
        advance(1000);
        run(std::string("s:videoEnded(") + c.value + ")");
        EXPECT_EQ(load->isVideoEnded(), c.ended);
        frame(0);
        EXPECT_EQ(switched(), c.ended);
        EXPECT_EQ(load->isSwitched(), c.ended);
        run("s = nil");
        frame(10);
    }
}

TEST_F(SceneLoadTest, ABusyLoaderHoldsTheSwitchUntilItIsDone)
{
    // A queued section of three pictures: the synchronous loader takes one a frame.
    auto pending = std::make_shared<Tovan2::ResourceSection>("later");
    for (const char* name : {"P1", "P2", "P3"})
    {
        addPicture(name, 4, 4, dialogtest::solid(0xFF000000u));
        pending->store(name,
                       std::make_shared<Tovan2::ResourceImage>(pictureRenderer, std::string(name) + ".png",
                                                               "", 1, Tovan2::ResourceImage::PADDING_OFF));
    }
    resources->addSection(pending);
    ASSERT_TRUE(resources->loadSection("later", false));
    startLoad();
    ASSERT_FALSE(HasFatalFailure());
    run("s:videoEnded(true)");
    int frames = 0;
    while (!switched() && frames < 20)
    {
        EXPECT_FALSE(load->isSwitched());
        frame(10);
        ++frames;
    }
    EXPECT_TRUE(switched());
    EXPECT_GT(frames, 1) << "the scene waited for the loader";
    EXPECT_TRUE(resources->isLoadingDone());
    Tovan2::Scene* selection = manager->getNext();
    frame(10);
    EXPECT_EQ(manager->currentScene(), selection);
    int selections = 0;
    for (const Tovan2::SmartPtr<Tovan2::Scene>& registered : manager->getScenes())
        selections += registered->getName() == "selection" ? 1 : 0;
    EXPECT_EQ(selections, 1) << "one switch";
}

TEST_F(SceneLoadTest, TheLoadingPictureBecomesTheClickPromptOnceAtTheDelaysEnd)
{
    picture(SceneLoad::CLICK_PICTURE);
    startLoad();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(shownPicture(), image("LOADING"));
    advance(SceneLoad::CLICK_DELAY - 10);
    EXPECT_EQ(shownPicture(), image("LOADING"));
    advance(10);
    EXPECT_EQ(shownPicture(), image(SceneLoad::CLICK_PICTURE));
    // A script's own picture afterwards stays: the prompt is put there once.
    auto* text = dynamic_cast<Tovan2::Sprite*>(load->findChild(SceneLoad::LOADING_TEXT, true));
    text->setImage(image("LOADING"));
    advance(20000);
    EXPECT_EQ(shownPicture(), image("LOADING"));
}

TEST_F(SceneLoadTest, WithoutALoadingSpriteThePromptIsLeftOutWithOneLogLine)
{
    for (const char* text :
         {"{ class = 'GameNode', name = 'LOADING_TEXT' }", "{ class = 'Sprite', name = 'OTHER' }"})
    {
        SCOPED_TRACE(text);
        startLoad(text);
        ASSERT_FALSE(HasFatalFailure());
        testing::internal::CaptureStderr();
        advance(SceneLoad::CLICK_DELAY + 1000);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("LOADING_TEXT"), log.rfind("LOADING_TEXT")) << log;
        EXPECT_NE(log.find("LOADING_TEXT"), std::string::npos) << log;
        EXPECT_FALSE(click());
        frame(0);
        EXPECT_TRUE(switched());
        frame(10);
    }
}

TEST_F(SceneLoadTest, WithoutTheClickPictureTheLoadingPictureStays)
{
    startLoad();
    ASSERT_FALSE(HasFatalFailure());
    testing::internal::CaptureStderr();
    advance(SceneLoad::CLICK_DELAY);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(SceneLoad::CLICK_PICTURE), std::string::npos) << log;
    EXPECT_EQ(shownPicture(), image("LOADING"));
}

} // namespace
