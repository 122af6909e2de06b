// The shift's heads-up display: the target marks over the score bar, the bar's fill, the arrows
// reaching their scores, the story bars coming and going, and a display that lacks controls.
#include "engine/core/text/TextFormat.h"
#include "engine/render/clip/Fans.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/WidgetClasses.h"
#include "engine/widgets/buttons/Button.h"
#include "game/care/CareClasses.h"
#include "game/level/CareLevel.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TaskSystem.h"
#include "game/world/tasks/TasksAnimation.h"
#include "tests/support/game/LevelTest.h"
#include "tests/support/game/TestParticles.h"
#include "tests/support/game/TestSounds.h"

#include <memory>
#include <string>

namespace gametest
{
namespace
{

// The expected positions rest on this size: the label case with the bar at 605 needs the right
// edge at 800, and the lower story bar starts at y = 600 and rises to 520.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

// A display with a 200 × 16 score bar whose left edge stands at barX (drawn with the image when
// one is named), its two arrows and labels, a menu button and the shift indicator.
std::string hudDescription(int barX, const std::string& barImage = "")
{
    // Without an image name the whole key is left out, so the bar is a bare quad of the stated
    // size. The fragment carries its own trailing comma, which keeps the table valid both ways.
    // The arrows and score labels get no x here; layoutTargetMarks() places them.
    const std::string image = barImage.empty() ? "" : "image = '" + barImage + "', ";
    return "{class = 'Sprite', name = 'HUD', children = {"
           "  {class = 'Button', name = 'BUTTON_MENU', width = 40, height = 20},"
           "  {class = 'Label', name = 'LABEL_SCORE_VALUE'},"
           "  {class = 'Label', name = 'LABEL_SCORE_TARGET', y = 30},"
           "  {class = 'Label', name = 'LABEL_SCORE_EXPERT', y = 30},"
           "  {class = 'Label', name = 'SHIFT_INDICATOR'},"
           "  {class = 'Sprite', name = 'BAR_SCORE', " +
           image + "x = " + std::to_string(barX) +
           ", y = 10, width = 200, height = 16},"
           "  {class = 'Sprite', name = 'SPRITE_ARROW_TARGET', image = 'ARROW', y = 8},"
           "  {class = 'Sprite', name = 'SPRITE_ARROW_EXPERT', image = 'ARROW', y = 8}}}";
}

// Builds bare shifts by hand and calls the display's update methods directly, so most tests need
// no running shift. Time passes only through step(), in milliseconds, which lets a test look at
// the display before, during and after an animation.
class CareLevelHudTest : public LevelTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the lines below use its context, resources and Lua state.
        LevelTest::SetUp();
        // The view size has to stand before a test builds its shift, because the story bars, the
        // skip button and the target label are placed against it.
        context->viewWidth = kWindowWidth;
        context->viewHeight = kWindowHeight;
        sounds = std::make_unique<TestSounds>(resources);
        sounds->add("sound", "SND_SHIFT_END_V");
        // Two frames: an arrow shows frame 0 until its score is reached and frame 1 afterwards.
        addImage("hud", "ARROW", 10, 10, 2);
        // These Lua globals fix the story layout and timing for the tests: the top bar comes down
        // to 50, the bottom bar rises by 80 and the skip button stands 30 from the right edge. The
        // bars take 400 ms, so a step of 500 sees them at rest.
        run("storyBarsTopHeight = 50; storyBarsBottomHeight = 80; storyBarsSkipX = 30;"
            "storyBarsDuration = 400; storyFadeDuration = 200");
    }

    void TearDown() override
    {
        // The sounds were built over the fixture's resources, so they go before the base takes its
        // turn. The current level is released and a zero-length tick run while the fixture still
        // stands.
        sounds.reset();
        levels->context.releaseCurrent();
        step(0);
        LevelTest::TearDown();
    }

    // The Lua descriptions name their classes as strings, so the care level, the button and the
    // label must be known to the factory before makeShift() reads them.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        LevelTest::registerClasses(objectFactory);
        registerCareClasses(objectFactory);
        Tovan2::registerWidgetClasses(objectFactory);
        objectFactory.addFactory("Label", Tovan2::Label::createFactory());
    }

    // Makes a shift under the root and builds its display from a Lua table expression; "nil"
    // stands for no display. Gives null if the level could not be created, so callers check it
    // before use.
    CareLevel* makeShift(const std::string& gui)
    {
        auto* made = create<CareLevel>("{class = 'CareLevel'}");
        if (!made)
            return nullptr;
        root->addChild(made);
        // The layers come before the display, since createGui() hangs the story bars into the GUI
        // layer.
        made->createStandardLayers();
        made->createGui(run("return " + gui));
        return made;
    }

    // Searches the whole tree below the shift, not just its direct children. The result is null if
    // the name is missing or the node is no sprite; labels are found this way too and cast further
    // by the caller.
    Tovan2::Sprite* sprite(CareLevel* made, const char* name)
    {
        return dynamic_cast<Tovan2::Sprite*>(made->findChild(name, true));
    }

    // Counts the plays of one sound among those sounding now. The id is written as name:section,
    // as in SND_SHIFT_END_V:sound.
    int playing(const std::string& id) const
    {
        int count = 0;
        for (const TestSounds::Play& play : sounds->sounding())
            count += play.id == id ? 1 : 0;
        return count;
    }

    // A story the player may skip, playing an animation whose task never ends by itself; the
    // task back.
    std::shared_ptr<Task> startSkippableStory(CareLevel* made)
    {
        // A shift that already has a task system keeps it; a second one is not made over it.
        TaskSystem* tasks =
            made->tasks().getTaskSystem() ? made->tasks().getTaskSystem() : made->tasks().createTaskSystem();
        // Skipping is allowed before the story starts. A test that wants it forbidden has to
        // switch it off again after this call.
        made->story().setAllowSkipStory(true);
        made->startStory();
        std::shared_ptr<TasksAnimation> animation = tasks->addAnimation("intro", false);
        // The duration of -1 keeps the task, and with it the animation, running until something
        // completes or finishes it. The skip button's timing can then be tested without the
        // animation ending in between.
        auto task = std::dynamic_pointer_cast<Task>(
            factory->createObjectFromLua(run("return {class = 'Task', duration = -1}")));
        // A failed creation is reported but does not stop the test here, and null is handed back.
        EXPECT_NE(task, nullptr);
        if (task)
            animation->add(task);
        return task;
    }

    std::unique_ptr<TestSounds> sounds;
};

TEST_F(CareLevelHudTest, TheMarksStandAtTheirScoresAndTheTargetLabelKeepsClearOfTheExpertMark)
{
    struct Case
    {
        // Input: the bar's left edge and the three scores. The maximum is the score at the bar's
        // full width of 200.
        int barX;
        int target;
        int expert;
        int maximum;
        // Expected: a mark stands at barX plus score / maximum * 200, cut to a whole pixel. For
        // 300 of 363 that is 165.29, so 165, and with the bar at 100 the arrow stands at 265.
        float targetX;
        float expertX;
        bool expertShown;
        // True if the target's label stands right of its arrow, false if it had to move to the
        // left.
        bool targetLabelRight;
    };
    const Case cases[] = {
        // 165 and 181 pixels in: too close for the label between them.
        {100, 300, 330, 363, 265.0f, 281.0f, true, false},
        // No expert score: the label stays right of its arrow...
        {100, 300, 0, 330, 281.0f, 100.0f, false, true},
        // ...unless that would leave the window.
        {605, 300, 0, 330, 786.0f, 605.0f, false, false},
        // Far apart: room for the label between the marks.
        {100, 100, 300, 330, 160.0f, 281.0f, true, true},
    };
    for (const Case& c : cases)
    {
        CareLevel* made = makeShift(hudDescription(c.barX));
        ASSERT_NE(made, nullptr);
        // The scores must be set before the layout, which turns them into positions.
        made->score().setTargetScores(c.target, c.expert, c.maximum);
        made->hud().layoutTargetMarks();
        Tovan2::Sprite* targetArrow = sprite(made, "SPRITE_ARROW_TARGET");
        Tovan2::Sprite* expertArrow = sprite(made, "SPRITE_ARROW_EXPERT");
        Tovan2::Sprite* targetLabel = sprite(made, "LABEL_SCORE_TARGET");
        Tovan2::Sprite* expertLabel = sprite(made, "LABEL_SCORE_EXPERT");
        // In the third case the arrow stands at 605 + 181 = 786. A label 17 further right would
        // start at 803, past the window's 800, so it goes to the left.
        EXPECT_FLOAT_EQ(targetArrow->getX(), c.targetX) << c.barX << " " << c.target;
        EXPECT_TRUE(targetArrow->isVisible());
        EXPECT_EQ(expertArrow->isVisible(), c.expertShown);
        EXPECT_EQ(expertLabel->isVisible(), c.expertShown);
        // The position is checked only for a shown expert mark; its label stands 20 right of the
        // arrow.
        if (c.expertShown)
        {
            EXPECT_FLOAT_EQ(expertArrow->getX(), c.expertX);
            EXPECT_FLOAT_EQ(expertLabel->getX(), c.expertX + 20.0f);
        }
        // The anchor tells the side: a label right of the arrow hangs from its top left corner and
        // starts 17 past the arrow. On the other side it stands 17 before it.
        const bool right = targetLabel->getAnchor().type == Tovan2::AnchorPoint::TopLeft;
        EXPECT_EQ(right, c.targetLabelRight) << c.barX << " " << c.target << " " << c.expert;
        EXPECT_FLOAT_EQ(targetLabel->getX(), right ? c.targetX + 17.0f : c.targetX - 17.0f);
        EXPECT_EQ(dynamic_cast<Tovan2::Label*>(targetLabel)->getText().str(), std::to_string(c.target));
    }
}

TEST_F(CareLevelHudTest, TheScoreBarShowsTheShownHeartsAndABarWithoutMaximumShowsNone)
{
    // The bar's quad is 200 × 16; its image, when it has one, 150 × 12: the image's size counts.
    addImage("hud", "BAR", 150, 12);
    struct Case
    {
        // An empty string builds the bar without an image.
        const char* image;
        int maximum;
        int hearts;
        // Expected clip width: hearts / maximum times the width of the image, or of the quad if
        // there is no image. 100 of 200 over the 150 wide image gives 75. The share is not capped,
        // so 300 of 200 gives 225, and a maximum of 0 gives 0 rather than a division.
        float width;
        float height;
    };
    const Case cases[] = {
        {"", 200, 0, 0.0f, 16.0f},
        {"", 200, 50, 50.0f, 16.0f},
        {"", 200, 300, 300.0f, 16.0f},
        {"", 0, 50, 0.0f, 16.0f},
        {"BAR:hud", 200, 100, 75.0f, 12.0f},
        {"BAR:hud", 200, 200, 150.0f, 12.0f},
        {"BAR:hud", 200, 300, 225.0f, 12.0f},
    };
    for (const Case& c : cases)
    {
        CareLevel* made = makeShift(hudDescription(100, c.image));
        ASSERT_NE(made, nullptr);
        // The quad measures 200 with or without an image, so a clip of 150 at full score can only
        // come from the image's size.
        ASSERT_FLOAT_EQ(sprite(made, "BAR_SCORE")->getWidth(), 200.0f);
        ASSERT_EQ(sprite(made, "BAR_SCORE")->getImage() != nullptr, *c.image != '\0') << c.image;
        made->score().setTargetScores(1, 0, c.maximum);
        // The second argument makes the hearts count at once, without a flight, so the bar shows
        // them on the next update.
        made->heartScore().add(c.hearts, true);
        made->hud().updateScoreBar();
        // The fill is made by clipping, not by scaling: the sprite keeps its width and the clip
        // rectangle, which starts at the bar's own x, cuts off what is not reached.
        const Tovan2::Rectangle_t<float>* clip = sprite(made, "BAR_SCORE")->getClipRegion()->getRect();
        ASSERT_NE(clip, nullptr);
        EXPECT_FLOAT_EQ(clip->x, 100.0f);
        EXPECT_FLOAT_EQ(clip->width, c.width) << c.image << " " << c.maximum << " " << c.hearts;
        EXPECT_FLOAT_EQ(clip->height, c.height) << c.image;
    }
}

// The number beside the bar counts the hearts that have landed, with its digits grouped; hearts
// still in flight do not count yet.
TEST_F(CareLevelHudTest, TheScoreValueFollowsTheLandedHearts)
{
    CareLevel* made = makeShift(hudDescription(100));
    ASSERT_NE(made, nullptr);
    auto* value = dynamic_cast<Tovan2::Label*>(sprite(made, "LABEL_SCORE_VALUE"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getText().str(), "0");
    made->heartScore().add(1234, true);
    // These five are added as still in flight, so the number below stays at 1234 until commit()
    // lands them and makes it 1239.
    made->heartScore().add(5, false);
    made->hud().updateScoreBar();
    // The expected text uses the same separator lookup as the display, so the check holds whatever
    // the lookup gives for that key.
    EXPECT_EQ(value->getText().str(),
              Tovan2::formatGroupedNumber(1234u, Tovan2::getLocalizedText("CTEXT_DIGIT_GROUPING_SYMBOL")));
    made->heartScore().commit(5);
    made->hud().updateScoreBar();
    EXPECT_EQ(value->getText().str(),
              Tovan2::formatGroupedNumber(1239u, Tovan2::getLocalizedText("CTEXT_DIGIT_GROUPING_SYMBOL")));
}

TEST_F(CareLevelHudTest, BothScoresReachedInOneFramePlayOneSound)
{
    CareLevel* made = makeShift(hudDescription(100));
    ASSERT_NE(made, nullptr);
    // The 25 hearts added below pass both 10 and 20 between two updates, which is the case where
    // two sounds could overlap.
    made->score().setTargetScores(10, 20, 22);
    made->hud().updateTargetArrows();
    EXPECT_EQ(sprite(made, "SPRITE_ARROW_TARGET")->getFrame(), 0);
    EXPECT_EQ(playing("SND_SHIFT_END_V:sound"), 0);
    made->heartScore().add(25, true);
    made->hud().updateTargetArrows();
    // The second update finds both marks already reached. It must not play the sound again, so the
    // count below covers the repeated call as well as the two marks.
    made->hud().updateTargetArrows();
    EXPECT_EQ(sprite(made, "SPRITE_ARROW_TARGET")->getFrame(), 1);
    EXPECT_EQ(sprite(made, "SPRITE_ARROW_EXPERT")->getFrame(), 1);
    EXPECT_EQ(playing("SND_SHIFT_END_V:sound"), 1);
}

TEST_F(CareLevelHudTest, BothMarksPlayTheirEffectsWhenReachedInOneFrame)
{
    // The effects need particle resources under these names before the arrows are updated; the
    // test stops here if they cannot be made ready.
    TestParticles particles{resources};
    ASSERT_TRUE(particles.isReady());
    ASSERT_NE(particles.add("particles", "MINIGAME_GOOD"), nullptr);
    ASSERT_NE(particles.add("particles", "GOT_GOLD"), nullptr);
    CareLevel* made = makeShift(hudDescription(100));
    ASSERT_NE(made, nullptr);
    made->score().setTargetScores(10, 20, 22);
    made->heartScore().add(25, true);
    made->hud().updateTargetArrows();
    step(16);
    for (const char* arrow : {"SPRITE_ARROW_TARGET", "SPRITE_ARROW_EXPERT"})
    {
        // The effect hangs as a child under its arrow. A first child without a sibling means
        // exactly one was started, so neither mark took the other's effect or got two.
        Tovan2::GameNode* effect = sprite(made, arrow)->firstChild();
        ASSERT_NE(effect, nullptr) << arrow << ": its effect plays";
        EXPECT_EQ(effect->getSibling(), nullptr) << arrow << ": one effect";
    }
    EXPECT_EQ(playing("SND_SHIFT_END_V:sound"), 1);
}

TEST_F(CareLevelHudTest, AShiftWithoutExpertScoreNeverReachesIt)
{
    CareLevel* made = makeShift(hudDescription(100));
    ASSERT_NE(made, nullptr);
    // An expert score of 0 means there is none. With no hearts earned, a bare "hearts >= expert"
    // would already hold at 0 >= 0 and turn the arrow gold.
    made->score().setTargetScores(10, 0, 11);
    made->hud().updateTargetArrows();
    EXPECT_EQ(sprite(made, "SPRITE_ARROW_EXPERT")->getFrame(), 0);
    EXPECT_EQ(playing("SND_SHIFT_END_V:sound"), 0);
}

TEST_F(CareLevelHudTest, TheStoryBarsComeOnTheFirstStartAndGoOnAnEnd)
{
    CareLevel* made = makeShift(hudDescription(100));
    ASSERT_NE(made, nullptr);
    Tovan2::Sprite* top = made->hud().getStoryBarTop();
    Tovan2::Sprite* bottom = made->hud().getStoryBarBottom();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    // At rest the bottom bar stands at the window's lower edge, 600, and the top bar at 0; a fade
    // of 1 leaves the display fully visible.
    EXPECT_FLOAT_EQ(bottom->getY(), static_cast<float>(kWindowHeight));
    EXPECT_FLOAT_EQ(made->getStoryFadeAlpha(), 1.0f);
    // The shift indicator stands over the bars (it lives over the scene's dialogs): it goes and
    // comes back with them.
    auto* indicator = dynamic_cast<Tovan2::Label*>(made->findChild("SHIFT_INDICATOR", true));
    ASSERT_NE(indicator, nullptr);
    step(0);
    EXPECT_FLOAT_EQ(indicator->getAlpha(), 1.0f);

    // An end before any start moves nothing.
    made->endStory();
    step(500);
    EXPECT_FLOAT_EQ(top->getY(), 0.0f);
    EXPECT_FLOAT_EQ(bottom->getY(), static_cast<float>(kWindowHeight));

    made->startStory();
    // Stories nest: the second start only raises the counter, and the bars still end at 50 and 520
    // rather than moving twice.
    made->startStory();
    EXPECT_EQ(made->story().getStoryCounter(), 2);
    EXPECT_FALSE(made->hud().getMenuButton()->isEnabled());
    step(500);
    EXPECT_FLOAT_EQ(top->getY(), 50.0f);
    EXPECT_FLOAT_EQ(bottom->getY(), static_cast<float>(kWindowHeight - 80));
    EXPECT_FLOAT_EQ(made->getStoryFadeAlpha(), 0.0f);
    // The level's frame reads the fade the animations left.
    step(0);
    EXPECT_FLOAT_EQ(indicator->getAlpha(), 0.0f);

    // Every end from a running story takes them away; the counter goes down one at a time.
    made->endStory();
    step(500);
    EXPECT_EQ(made->story().getStoryCounter(), 1);
    EXPECT_FLOAT_EQ(top->getY(), 0.0f);
    EXPECT_FLOAT_EQ(bottom->getY(), static_cast<float>(kWindowHeight));
    EXPECT_FLOAT_EQ(made->getStoryFadeAlpha(), 1.0f);
    step(0);
    EXPECT_FLOAT_EQ(indicator->getAlpha(), 1.0f);
    EXPECT_TRUE(made->hud().getMenuButton()->isEnabled());
    made->endStory();
    EXPECT_EQ(made->story().getStoryCounter(), 0);
}

TEST_F(CareLevelHudTest, TheSkipButtonFadesInEnabledAndOutDisabledAfterAPause)
{
    CareLevel* made = makeShift(hudDescription(100));
    ASSERT_NE(made, nullptr);
    Tovan2::Button* skip = made->hud().getSkipButton();
    ASSERT_NE(skip, nullptr);
    EXPECT_FALSE(skip->isEnabled());
    EXPECT_FLOAT_EQ(skip->getAlpha(), 0.0f);

    // Shown outside a skippable story, the next tick takes it away again.
    made->hud().showSkip();
    EXPECT_TRUE(skip->isEnabled());
    step(16);
    EXPECT_FALSE(skip->isEnabled());

    // A skippable story: the button comes once its animation has run its time.
    startSkippableStory(made);
    step(500);
    EXPECT_FALSE(skip->isEnabled()) << "the animation is younger than its timer";
    step(600);
    EXPECT_TRUE(skip->isEnabled());
    step(300);
    EXPECT_FLOAT_EQ(skip->getAlpha(), 1.0f);

    // Leaving the story disables it at once and fades it out after a pause.
    made->endStory();
    EXPECT_FALSE(skip->isEnabled());
    step(200);
    EXPECT_FLOAT_EQ(skip->getAlpha(), 1.0f);
    step(300);
    EXPECT_FLOAT_EQ(skip->getAlpha(), 0.0f);
    EXPECT_FALSE(skip->isEnabled());

    // The prompt sits in the bottom bar at half its height.
    Tovan2::Label* prompt = made->hud().getClickToContinueLabel();
    ASSERT_NE(prompt, nullptr);
    // As a child of the bottom bar the prompt moves with it, and its y counts from the bar: half
    // of 80 is 40.
    EXPECT_EQ(prompt->getParent(), made->hud().getStoryBarBottom());
    EXPECT_FLOAT_EQ(prompt->getY(), 40.0f);
    EXPECT_FLOAT_EQ(skip->getX(), static_cast<float>(kWindowWidth - 30));
}

TEST_F(CareLevelHudTest, AStoryWithoutSkipOrWithAFirmTaskShowsNoSkipButton)
{
    struct Case
    {
        const char* name;
        bool allowSkip;
        // A firm task is one marked as not skippable; it blocks the button even though the story
        // allows skipping.
        bool firmTask;
    };
    const Case cases[] = {{"skip not allowed", false, false}, {"a task that may not be skipped", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CareLevel* made = makeShift(hudDescription(100));
        ASSERT_NE(made, nullptr);
        std::shared_ptr<Task> task = startSkippableStory(made);
        // Set after the helper, which has just allowed skipping for every story it starts.
        made->story().setAllowSkipStory(c.allowSkip);
        task->setSkippable(!c.firmTask);
        // The same 1100 ms after which a skippable story does show its button, so its absence here
        // is due to the case and not to the timer.
        step(1100);
        EXPECT_FALSE(made->hud().getSkipButton()->isEnabled());
        made->endStory();
        // The task never ends by itself, so the animations are finished by hand before the next
        // case builds its shift.
        for (const std::shared_ptr<TasksAnimation>& animation :
             made->tasks().getTaskSystem()->getAnimations())
            animation->finish();
    }
}

TEST_F(CareLevelHudTest, TheSkipButtonsClickCompletesTheAnimationThatRanItsTime)
{
    CareLevel* made = makeShift(hudDescription(100));
    ASSERT_NE(made, nullptr);
    std::shared_ptr<Task> task = startSkippableStory(made);
    // The click handler lives in the button's Lua table. Calling it from there runs the skip
    // without pointer input, even while the button is disabled, as in the early click below.
    Tovan2::LuaVar buttonTable = made->hud().getSkipButton()->getLuaTable();

    // Too early: nothing has run its time, the click leaves the animation playing.
    step(500);
    buttonTable.callMethodField("onClick");
    EXPECT_FALSE(task->hasEnded());
    EXPECT_EQ(made->tasks().getTaskSystem()->getAnimations().size(), 1u);

    // Now 1100 ms in all: the animation has run its time, so the click ends the endless task and
    // the animation leaves the system.
    step(600);
    buttonTable.callMethodField("onClick");
    EXPECT_TRUE(task->hasEnded());
    EXPECT_TRUE(made->tasks().getTaskSystem()->getAnimations().empty());
    // Nothing left to skip: the next tick takes the button away.
    step(16);
    EXPECT_FALSE(made->hud().getSkipButton()->isEnabled());
}

TEST_F(CareLevelHudTest, ABuildWithoutADisplayStillMakesTheStoryElements)
{
    // The description evaluates to nil, so there is no display and no menu button; starting a
    // story must cope with that and still move the bars.
    CareLevel* made = makeShift("nil");
    ASSERT_NE(made, nullptr);
    Tovan2::Sprite* top = made->hud().getStoryBarTop();
    Tovan2::Sprite* bottom = made->hud().getStoryBarBottom();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->getParent(), made->layers().getLayer(Level::GUI_LAYER));
    EXPECT_EQ(bottom->getParent(), made->layers().getLayer(Level::GUI_LAYER));
    ASSERT_NE(made->hud().getSkipButton(), nullptr);
    ASSERT_NE(made->hud().getClickToContinueLabel(), nullptr);
    made->startStory();
    step(500);
    EXPECT_FLOAT_EQ(top->getY(), 50.0f);
    EXPECT_FLOAT_EQ(bottom->getY(), static_cast<float>(kWindowHeight - 80));
}

// The current scene as a node: the shift indicator moves into it.
class IndicatorScene : public Tovan2::GameNode, public Tovan2::iAnimationGroupHost
{
public:
    // Being a node lets the indicator be hung into it; being a group host lets it stand in for the
    // fixture's scene. Requests for animation groups go on to the fixture's groups, so step()
    // keeps driving them.
    explicit IndicatorScene(SceneGroups& groups) : Tovan2::GameNode("scene"), m_groups(groups) {}
    std::shared_ptr<Tovan2::ModifierGroup> addAnimationGroup(const std::string& name) override
    {
        return m_groups.addAnimationGroup(name);
    }

private:
    // Borrowed from the fixture, which has to outlive this node.
    SceneGroups& m_groups;
};

TEST_F(CareLevelHudTest, ANewBuildReplacesTheStoryElementsAndTheShiftIndicator)
{
    auto* shown = keep(new IndicatorScene(sceneGroups));
    root->addChild(shown);
    context->currentScene = shown;
    struct Restore
    {
        GameContext& context;
        SceneGroups& groups;
        // Puts the fixture's own scene back on every way out, including the early return of a
        // failed ASSERT, so the teardown does not meet this test's scene.
        ~Restore() { context.currentScene = &groups; }
    } restore{*context, sceneGroups};
    // The children with the name; every child for an empty name.
    auto count = [](Tovan2::GameNode* parent, const std::string& name)
    {
        int found = 0;
        for (Tovan2::GameNode* child = parent->firstChild(); child; child = child->getSibling())
            found += name.empty() || child->getName() == name ? 1 : 0;
        return found;
    };
    // Whether the node is still in the ancestor's tree.
    auto below = [](Tovan2::GameNode* node, Tovan2::GameNode* ancestor)
    {
        for (Tovan2::GameNode* up = node->getParent(); up; up = up->getParent())
            if (up == ancestor)
                return true;
        return false;
    };
    CareLevel* made = makeShift(hudDescription(100));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(count(shown, "SHIFT_INDICATOR"), 1);
    Layer* gui = made->layers().getLayer(Level::GUI_LAYER);
    ASSERT_NE(gui, nullptr);
    // Counted after the first build as the measure for the second: a display or bar left behind
    // would raise it.
    const int guiChildren = count(gui, "");
    // The smart pointers keep the old elements alive past the rebuild. Their parents can still be
    // asked for, and a new element cannot get an old one's address and spoil the comparisons.
    Tovan2::SmartPtr<Tovan2::Sprite> oldTop(made->hud().getStoryBarTop());
    Tovan2::SmartPtr<Tovan2::Sprite> oldBottom(made->hud().getStoryBarBottom());
    Tovan2::SmartPtr<Tovan2::Button> oldSkip(made->hud().getSkipButton());
    Tovan2::SmartPtr<Tovan2::Label> oldPrompt(made->hud().getClickToContinueLabel());
    Tovan2::SmartPtr<Tovan2::GameNode> oldIndicator(shown->findChild("SHIFT_INDICATOR", false));

    // The bar moves from 100 to 120, which tells the new build's controls from the old ones.
    made->createGui(run("return " + hudDescription(120)));
    step(0);
    EXPECT_EQ(count(shown, "SHIFT_INDICATOR"), 1);
    EXPECT_NE(shown->findChild("SHIFT_INDICATOR", false), oldIndicator.get());
    EXPECT_EQ(oldIndicator->getParent(), nullptr);
    EXPECT_EQ(count(gui, ""), guiChildren) << "one display and two bars";
    for (Tovan2::GameNode* old :
         {static_cast<Tovan2::GameNode*>(oldTop.get()), static_cast<Tovan2::GameNode*>(oldBottom.get()),
          static_cast<Tovan2::GameNode*>(oldSkip.get()), static_cast<Tovan2::GameNode*>(oldPrompt.get())})
        EXPECT_FALSE(below(old, made)) << old->getName();
    EXPECT_NE(made->hud().getStoryBarTop(), oldTop.get());
    EXPECT_EQ(made->hud().getStoryBarTop()->getParent(), gui);
    EXPECT_EQ(made->hud().getSkipButton()->getParent(), made->hud().getStoryBarBottom());
    EXPECT_FLOAT_EQ(sprite(made, "BAR_SCORE")->getX(), 120.0f) << "the new build's controls";

    // A build that makes no display leaves no controls and no indicator behind.
    made->createGui(run("return nil"));
    step(0);
    EXPECT_EQ(count(shown, "SHIFT_INDICATOR"), 0);
    EXPECT_EQ(made->hud().getMenuButton(), nullptr);
    EXPECT_EQ(count(gui, ""), 2) << "the two bars";
}

TEST_F(CareLevelHudTest, ADisplayWithoutItsControlsKeepsWorking)
{
    // Only the root sprite, without a single control. Each call below has to pass over what it
    // does not find, and the scores are set so that the marks have something to place.
    CareLevel* made = makeShift("{class = 'Sprite', name = 'HUD'}");
    ASSERT_NE(made, nullptr);
    made->score().setTargetScores(10, 20, 22);
    made->hud().layoutTargetMarks();
    made->hud().updateScoreBar();
    made->hud().updateClock();
    made->hud().updateTargetArrows();
    made->startStory();
    made->endStory();
    step(500);
    EXPECT_EQ(made->story().getStoryCounter(), 0);
    EXPECT_EQ(made->hud().getMenuButton(), nullptr);
    // With no event bar in the description, the Lua global for it stays nil.
    EXPECT_TRUE(run("return eventBar").isNil());
}

} // namespace
} // namespace gametest
