// The world sprite's animations: image names, the search for the most specific image, playing,
// the frame advance, what follows the last cycle, mirrored left-facing images and blinking.
#include "engine/render/images/Image.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "tests/game/world/sprite/WorldSpriteTest.h"

#include <set>
#include <vector>

namespace gametest
{
namespace
{

using SpriteExtAnimationTest = WorldSpriteTest;

// A base, an animation name and the name that joining them must give.
struct ImageNameCase
{
    std::string base;
    std::string animation;
    std::string expected;
};

// The parts are joined with '#', but an empty part adds no separator, and an animation equal to
// the base is not doubled: "BED" with "BED" stays "BED". An animation may itself have several
// parts, which pass through unchanged.
TEST_F(SpriteExtAnimationTest, ImageNamesJoinTheBaseAndTheAnimation)
{
    const std::vector<ImageNameCase> cases = {
        {"BED", "", "BED"},          {"BED", "BED", "BED"},
        {"BED", "OPEN", "BED#OPEN"}, {"BED", "OPEN#LEFT", "BED#OPEN#LEFT"},
        {"", "OPEN", "OPEN"},        {"", "", ""},
    };
    for (const ImageNameCase& c : cases)
    {
        SpriteExt* made = keep(new SpriteExt("names"));
        made->setBaseAnimation(c.base);
        EXPECT_EQ(made->calcImageName(c.animation), c.expected) << c.base << " / " << c.animation;
    }
}

// One search: the image names the level lists, the name asked for and the name that must be found.
// The text in "what" labels a failing case.
struct ResolveCase
{
    const char* what;
    std::set<std::string> listed;
    std::string asked;
    std::string expected;
};

// The exact name wins over its underscore form. After that the parts behind the base are tried in
// other orders, and then with parts cut from the end. More parts win over fewer: for "B#X#Y#Z" the
// order B_Z_X_Y, cut once, reaches "B_Z_X" before the shorter "B_X" is considered. Among equals
// the sorted order decides, so "B#Y#X" finds "B_X" although Y was asked first.
TEST_F(SpriteExtAnimationTest, TheMostSpecificListedImageWins)
{
    const std::vector<ResolveCase> cases = {
        {"the exact name", {"B#X#Y", "B_X_Y"}, "B#X#Y", "B#X#Y"},
        {"the underscore form", {"B_X_Y", "B_Y_X"}, "B#X#Y", "B_X_Y"},
        {"another order of the parts", {"B_Y_X"}, "B#X#Y", "B_Y_X"},
        {"cut at its last underscore", {"B_X"}, "B#X#Y", "B_X"},
        {"first in permutation order among equals", {"B_X", "B_Y"}, "B#Y#X", "B_X"},
        {"more parts beat fewer", {"B_X", "B_Z_X"}, "B#X#Y#Z", "B_Z_X"},
        {"the base alone", {"B"}, "B#X#Y", "B"},
        {"nothing: the underscore form", {}, "B#X#Y", "B_X_Y"},
        {"no base in front", {"X_Y"}, "Y#X", "X_Y"},
        {"five parts", {"B_E_C_A"}, "B#A#B2#C#D#E", "B_E_C_A"},
    };
    for (const ResolveCase& c : cases)
    {
        // Entries left from the case before would be found as well and could win over the expected
        // name.
        level.entries.clear();
        for (const std::string& name : c.listed)
            level.addResourceEntry("objects", name);
        SpriteExt* made = keep(new SpriteExt("resolve"));
        made->setBaseAnimation("B");
        // When nothing is listed the search still returns a name, the underscore form, so a
        // non-empty answer does not prove that an image exists.
        EXPECT_EQ(made->resolveImageName(c.asked), c.expected) << c.what;
    }
}

TEST_F(SpriteExtAnimationTest, WithoutALevelNothingIsFoundOrPlayed)
{
    // The image is registered before the level is taken away, so the empty result comes from the
    // missing level and not from a missing image.
    image("LAMP");
    level.current = false;
    SpriteExt* lamp = sprite("LAMP");
    EXPECT_EQ(lamp->getImage(), nullptr);
    EXPECT_EQ(lamp->getCurrentImageName(), "");
}

// The sprite names no section, so the image must come from the section called after the player's
// level, here "level3".
TEST_F(SpriteExtAnimationTest, AnEmptySectionLooksInThePlayersLevel)
{
    ASSERT_NE(addImage("level3", "POSTER", 8, 8), nullptr);
    level.playerLevelName = "level3";
    SpriteExt* poster = keep(new SpriteExt("poster"));
    poster->setDefaultSection("");
    poster->setBaseAnimation("POSTER");
    EXPECT_EQ(poster->getCurrentImageName(), "POSTER");
    EXPECT_NE(poster->getImage(), nullptr);
}

// A plain text argument plays endlessly, shown as -1 cycles. A table may give a count and an
// action, and the count reaches 0 when the passes are over.
TEST_F(SpriteExtAnimationTest, TextLoopsForeverTableCountsCyclesThenFollowsTheAction)
{
    image("BED");
    image("BED_SHAKE", 3);
    SpriteExt* bed = sprite("BED");
    global("bed", bed);
    run("bed:playAnimation('SHAKE')");
    EXPECT_EQ(bed->getCycles(), -1);
    // Endless and cycling exclude each other here: cycling stands for a counted animation that
    // still has passes to go.
    EXPECT_TRUE(truth("bed.isInfiniteAnimation and bed.isPlayingAnimation and not bed.isCyclingAnimation"));
    // Twenty ticks of 50 ms are 1000 ms, more than six passes of three frames, so an animation
    // with a limited count would long have ended.
    for (int i = 0; i < 20; ++i)
        step(50);
    EXPECT_EQ(bed->getCurrentImageName(), "BED_SHAKE");

    // Two passes of three frames at 50 ms: a frame shows on the tick after the one that completed it.
    run("bed:playAnimation{'SHAKE', 2, 'stay'}");
    EXPECT_EQ(bed->getCycles(), 2);
    EXPECT_TRUE(truth("bed.isCyclingAnimation"));
    std::vector<int> frames;
    for (int i = 0; i < 8; ++i)
    {
        step(50);
        frames.push_back(bed->getFrame());
    }
    // The two passes fill the first six ticks, 0 1 2 0 1 2. The action 'stay' then holds the last
    // frame, so the two extra ticks still read 2.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 0, 1, 2, 2, 2}));
    EXPECT_EQ(bed->getCycles(), 0);
    EXPECT_FALSE(truth("bed.isPlayingAnimation"));
}

// An action by its script name, with the image and the frame that must be left standing after the
// last cycle.
struct FinishCase
{
    const char* action;
    std::string image;
    int frame;
};

// 'rewind' keeps the played image and returns to its frame 0, 'stay' keeps its last frame, 2 of 0
// to 2, and 'default' goes back to the default animation.
TEST_F(SpriteExtAnimationTest, TheFinishActionDecidesWhatStands)
{
    image("DOOR", 2);
    image("DOOR_OPEN", 3);
    const std::vector<FinishCase> cases = {
        {"rewind", "DOOR_OPEN", 0},
        {"stay", "DOOR_OPEN", 2},
        {"default", "DOOR", 0},
    };
    for (const FinishCase& c : cases)
    {
        SpriteExt* door = sprite("DOOR", "door");
        door->setDefaultAnimation("DOOR");
        global("door", door);
        // One pass of three frames is over well within the six ticks that follow, so what is read
        // afterwards is the state after the finish action.
        run(std::string("door:playAnimation{animation = 'OPEN', cycles = 1, action = '") + c.action + "'}");
        for (int i = 0; i < 6; ++i)
            step(50);
        EXPECT_EQ(door->getCurrentImageName(), c.image) << c.action;
        EXPECT_EQ(door->getFrame(), c.frame) << c.action;
        EXPECT_EQ(door->getCycles(), 0) << c.action;
        // Retires this door before the next case makes another one under the same name and the
        // same global.
        door->setObsolete(true);
    }
}

// The default action normally switches to the default animation, but here that is the one which
// has just ended. Nothing new is started, and the frame has wrapped from 3 to 0, whereas 'stay'
// would hold the last frame.
TEST_F(SpriteExtAnimationTest, TheDefaultAnimationEndingItselfLeavesTheWrappedFrame)
{
    image("FAN", 4);
    SpriteExt* fan = sprite("FAN");
    fan->setDefaultAnimation("FAN");
    fan->playAnimationByName("FAN", 1, SpriteExt::FinishDefault, 10);
    // Four frames of 10 ms need 40 ms. The 80 ms given here also show that nothing starts again
    // afterwards.
    for (int i = 0; i < 8; ++i)
        step(10);
    EXPECT_EQ(fan->getCycles(), 0);
    EXPECT_EQ(fan->getFrame(), 0);
}

TEST_F(SpriteExtAnimationTest, AMissingImageKeepsWhatPlays)
{
    // Only the walk is listed, so no cut of "CAT_FLY" reaches an image.
    image("CAT_WALK", 4);
    SpriteExt* cat = sprite("CAT");
    // Three cycles are asked for here and one in the refused call below, so the count tells which
    // of the two requests is in force.
    cat->playAnimationByName("WALK", 3, -1, 20);
    step(20);
    step(20);
    const int frame = cat->getFrame();
    cat->playAnimationByName("FLY", 1, -1, 20);
    EXPECT_EQ(cat->getCurrentImageName(), "CAT_WALK");
    EXPECT_EQ(cat->getCycles(), 3);
    EXPECT_EQ(cat->getFrame(), frame);
}

// The level's list and the loaded resources can disagree. The name search trusts the list and
// settles on "CAT_GHOST", and only fetching the image fails, at which point the earlier image must
// stay.
TEST_F(SpriteExtAnimationTest, ALevelListingAnImageItsResourcesLackIsLoggedAndKept)
{
    image("CAT");
    SpriteExt* cat = sprite("CAT");
    level.addResourceEntry("objects", "CAT_GHOST");
    testing::internal::CaptureStderr();
    cat->playAnimationByName("GHOST", -1, -1, -1);
    const std::string logged = testing::internal::GetCapturedStderr();
    // Only the image name is looked for, so the wording of the message may change freely.
    EXPECT_NE(logged.find("CAT_GHOST"), std::string::npos) << logged;
    EXPECT_EQ(cat->getCurrentImageName(), "CAT");
    EXPECT_NE(cat->getImage(), nullptr);
}

TEST_F(SpriteExtAnimationTest, PlayingWhatRunsDoesNotRestartButOtherCyclesDo)
{
    image("CLOCK", 4);
    SpriteExt* clock = sprite("CLOCK");
    clock->playAnimationByName("CLOCK", -1, -1, 10);
    step(10);
    step(10);
    step(10);
    const int frame = clock->getFrame();
    // The comparison below would prove nothing at frame 0, where a restarted animation stands as
    // well.
    ASSERT_GT(frame, 0);
    clock->playAnimationByName("CLOCK", -1, -1, 10);
    EXPECT_EQ(clock->getFrame(), frame);
    // The image and the frame time are the same, but 5 cycles instead of -1 make it a new request,
    // which starts over with no elapsed time.
    clock->playAnimationByName("CLOCK", 5, -1, 10);
    EXPECT_EQ(clock->getFrame(), 0);
    EXPECT_EQ(clock->getFrameElapsed(), 0);
}

TEST_F(SpriteExtAnimationTest, FrameTimesOfZeroNeverLoop)
{
    image("TAP", 3);
    SpriteExt* tap = sprite("TAP");
    // A time of 0 is refused by the call itself. The steps below therefore start with a legal time
    // and change it afterwards from a script.
    tap->playAnimationByName("TAP", -1, -1, 0);
    EXPECT_EQ(tap->getCycles(), 0) << "a cycling animation without frame time is refused";
    tap->playAnimationByName("TAP", -1, -1, 10);
    global("tap", tap);
    // The property takes the 0 that the call refuses, so the frame advance must cope with it too.
    // Using up the elapsed time in portions of 0 ms would never end.
    run("tap.currentFrameTime = 0");
    step(100);
    step(100);
    EXPECT_EQ(tap->getFrame(), 0) << "the frame stands";
    run("tap.currentFrameTime = 10");
    step(10);
    // With a frame time again the animation runs at its usual pace, and two ticks of 10 ms reach
    // frame 1.
    step(10);
    EXPECT_EQ(tap->getFrame(), 1);
}

// A default animation alone only selects the image. It moves when the description also asks for
// cycles, as the second sprite does with -1.
TEST_F(SpriteExtAnimationTest, ADescriptionShowsTheFirstFrameOfItsDefaultAnimation)
{
    image("SINK", 2);
    image("SINK_DRIP", 3);
    SpriteExt* sink = create<SpriteExt>(
        "{class = 'SpriteExt', baseAnimation = 'SINK', defaultAnimation = 'DRIP', defaultFrameTime = 10}");
    ASSERT_NE(sink, nullptr);
    root->addChild(sink);
    // Three ticks of 10 ms would show a later frame if this sprite were running, since the cycling
    // one below reaches frame 1 after two.
    step(10);
    step(10);
    step(10);
    EXPECT_EQ(sink->getCurrentImageName(), "SINK_DRIP");
    EXPECT_EQ(sink->getFrame(), 0);
    SpriteExt* cycling = create<SpriteExt>("{class = 'SpriteExt', baseAnimation = 'SINK', defaultAnimation = "
                                           "'DRIP', defaultFrameTime = 10, cycles = -1}");
    ASSERT_NE(cycling, nullptr);
    root->addChild(cycling);
    step(10);
    step(10);
    EXPECT_EQ(cycling->getFrame(), 1);
}

// With mirroring on, LEFT in a name is replaced by RIGHT and the sprite is flipped, so no
// left-facing images are needed.
TEST_F(SpriteExtAnimationTest, LeftFacingImagesAreTheRightOnesMirrored)
{
    image("NURSE");
    image("NURSE#WALK#RIGHT", 2);
    image("NURSE_IDLE_RIGHT");
    image("NURSE_IDLE");
    SpriteExt* nurse = sprite("NURSE");
    nurse->setMirrorLeft(true);
    nurse->playAnimationByName("WALK#LEFT", -1, -1, -1);
    EXPECT_EQ(nurse->getCurrentImageName(), "NURSE#WALK#RIGHT");
    EXPECT_TRUE(nurse->getFlipHorizontal());
    // The underscore form is mirrored the same way.
    nurse->setBaseAnimation("NURSE_IDLE_LEFT");
    EXPECT_EQ(nurse->getCurrentImageName(), "NURSE_IDLE_RIGHT");
    EXPECT_TRUE(nurse->getFlipHorizontal());
    // A name without a direction must also clear the flip, or the sprite would keep facing the way
    // of the image before.
    nurse->setBaseAnimation("NURSE_IDLE");
    EXPECT_EQ(nurse->getCurrentImageName(), "NURSE_IDLE");
    EXPECT_FALSE(nurse->getFlipHorizontal());
    // Without mirroring the left name is looked up as it stands.
    nurse->setMirrorLeft(false);
    nurse->setBaseAnimation("NURSE");
    nurse->playAnimationByName("WALK#LEFT", -1, -1, -1);
    // No left image is listed, and the right one does not match the parts asked for, so the search
    // cuts back to the base alone.
    EXPECT_EQ(nurse->getCurrentImageName(), "NURSE");
    EXPECT_FALSE(nurse->getFlipHorizontal());
}

TEST_F(SpriteExtAnimationTest, BlinkDefaultBlinksThreeTimesAndEndsOpaque)
{
    SpriteExt* bell = sprite();
    bell->blinking().blinkDefault();
    ASSERT_EQ(sceneGroups.groups.size(), 1u);
    EXPECT_EQ(sceneGroups.groups[0]->getName(), "Blink");
    std::vector<float> alphas;
    // 250 ms per blink (100 down, 0 held, 50 up, 100 held): the third ends at 100 + 50 + 2 × 250.
    for (int ms = 0; ms < 700; ms += 25)
    {
        // Each pass adds 25 ms before it samples, so alphas[n] is the value after (n + 1) × 25 ms:
        // index 3 is 100 ms and index 5 is 150 ms.
        step(25);
        alphas.push_back(bell->getAlpha());
    }
    EXPECT_FLOAT_EQ(alphas[3], 0.0f) << "down after 100 ms";
    EXPECT_FLOAT_EQ(alphas[5], 1.0f) << "back after 150 ms";
    int lows = 0;
    // Counts the arrivals at 0 and not the samples at 0, so a low that lasts over several samples
    // would still be one blink. It starts at 1 because each sample is compared with the one
    // before.
    for (size_t i = 1; i < alphas.size(); ++i)
        if (alphas[i] == 0.0f && alphas[i - 1] != 0.0f)
            ++lows;
    EXPECT_EQ(lows, 3);
    // The last sample is at 700 ms, 50 ms after the third blink has ended.
    EXPECT_FLOAT_EQ(alphas.back(), 1.0f);
    EXPECT_FALSE(sceneGroups.groups[0]->hasContents()) << "the blink ended";
}

// The table form takes its values by key or by position, in the order name, cycles, action, frame
// time.
TEST_F(SpriteExtAnimationTest, PlayingFromLuaTakesEveryForm)
{
    image("BOX");
    image("BOX_SPIN", 2);
    SpriteExt* box = sprite("BOX");
    global("box", box);
    run("box:playAnimation{animation = 'SPIN', cycles = 4, frameTime = 30, whenFinished = 'rewind'}");
    EXPECT_EQ(box->getCycles(), 4);
    EXPECT_EQ(box->getCurrentFrameTime(), 30);
    EXPECT_EQ(box->getWhenFinished(), SpriteExt::FinishRewind);
    run("box:playAnimation{'SPIN', 3, 'sideways', 40}");
    EXPECT_EQ(box->getCycles(), 3);
    EXPECT_EQ(box->getCurrentFrameTime(), 40);
    EXPECT_EQ(box->getWhenFinished(), SpriteExt::FinishRewind) << "an unknown action changes nothing";
    run("box:playAnimation{}");
    EXPECT_EQ(box->getCurrentImageName(), "BOX") << "no animation plays the base itself";
    // A number is accepted without an error, and the base image stays.
    run("box:playAnimation(7)");
    EXPECT_EQ(box->getCurrentImageName(), "BOX");
    run("box.defaultAnimation = 'SPIN'; box:playDefaultAnimation()");
    EXPECT_EQ(box->getCurrentImageName(), "BOX_SPIN");
    // The current animation is named without its base, while the image name carries it.
    EXPECT_EQ(text("box.currentAnimation"), "SPIN");
    // The joined name keeps its '#' signs. Underscores come in only when an image is searched for.
    EXPECT_EQ(text("box:calcImageName('SPIN#FAST')"), "BOX#SPIN#FAST");
}

// An endless animation has no last cycle to finish, so the call must leave its -1 alone. A counted
// one ends at once: no tick passes here, yet the 5 cycles become 0 and 'stay' puts up the last
// frame, 2.
TEST_F(SpriteExtAnimationTest, FinishCycleAnimationFromLuaLeavesEndlessLoopsAlone)
{
    image("FLAG", 3);
    SpriteExt* flag = sprite("FLAG");
    global("flag", flag);
    run("flag:playAnimation('FLAG')");
    run("flag:finishCycleAnimation()");
    EXPECT_EQ(flag->getCycles(), -1);
    run("flag:playAnimation{'FLAG', 5, 'stay'}");
    run("flag:finishCycleAnimation()");
    EXPECT_EQ(flag->getCycles(), 0);
    EXPECT_EQ(flag->getFrame(), 2);
}

} // namespace
} // namespace gametest
