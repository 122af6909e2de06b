// The number spinner: counting by fixed steps, by tenfold steps and along its time, up and down,
// the text it writes in plain, grouped and time formats, and the sounds of its steps and its end.
#include "game/shell/effects/ModifierNumberSpinner.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/text/labels/Label.h"
#include "tests/support/game/GameTest.h"
#include "tests/support/game/TestSounds.h"

#include <map>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

using Spinner = Tovan2::ModifierNumberSpinner;

// Runs spinners on a label in the scene's modifier groups. A test sets a spinner up, start()
// attaches it, step() lets time pass, and the results are read from the label's text, the
// spinner's fields and the recorded sounds.
class ModifierNumberSpinnerTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The lookup reads the map at each call, so a test can change the grouping symbol after
        // SetUp. An unknown id returns false and leaves the output as it was.
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            auto found = texts.find(id);
            if (found == texts.end())
                return false;
            out = found->second;
            return true;
        };
        tickSound = sounds.add("sound", "TICK");
        endSound = sounds.add("sound", "DING");
        label = keep(new Tovan2::Label());
        // The text \"x\" is one no spinner here writes, so finding it later proves that the label
        // was not touched.
        label->setText("x");
        root->addChild(label);
    }

    // A spinner on the label, running in a group of the scene.
    std::shared_ptr<Spinner> start(const std::shared_ptr<Spinner>& spinner)
    {
        spinner->setClient(label);
        sceneGroups.addAnimationGroup("count")->add(spinner);
        return spinner;
    }

    // The texts the label shows after each tick of ms, as long as the spinner runs (at most n).
    std::vector<std::string> shown(const std::shared_ptr<Spinner>& spinner, int ms, int n)
    {
        std::vector<std::string> out;
        // The done flag is checked before each tick, so the text of the finishing tick is still
        // collected; n bounds a spinner that would never finish.
        for (int i = 0; i < n && !spinner->getIsDone(); ++i)
        {
            step(ms);
            out.push_back(label->getText().str());
        }
        return out;
    }

    // Counts the plays listed as sounding at this moment, with ids written as name and section,
    // such as \"TICK:sound\".
    int plays(const std::string& id) const
    {
        int count = 0;
        for (const TestSounds::Play& play : sounds.sounding())
            count += play.id == id ? 1 : 0;
        return count;
    }

    std::map<std::string, std::string> texts{{"CTEXT_DIGIT_GROUPING_SYMBOL", ","}};
    TestSounds sounds{resources};
    std::shared_ptr<Tovan2::Sound> tickSound;
    std::shared_ptr<Tovan2::Sound> endSound;
    Tovan2::Label* label = nullptr;
};

// Half of the default 500 gives half of the target: 25 ticks of 10 make 250, hence 500 of 1000.
// The second pass starts from 0 too, although the label then still reads \"1,000\", because a
// spinner made with a target does not read its start from the label.
TEST_F(ModifierNumberSpinnerTest, TheTimeTypeFollowsItsFractionAndEndsOnTheTarget)
{
    for (const char* symbol : {",", "."})
    {
        SCOPED_TRACE(symbol);
        // Set before the spinner runs, so that \"1,000\" and \"1.000\" both prove that the symbol
        // comes from the text lookup and is not fixed.
        texts["CTEXT_DIGIT_GROUPING_SYMBOL"] = symbol;
        auto spinner = start(std::make_shared<Spinner>(1000));
        EXPECT_EQ(spinner->getDuration(), 500);
        EXPECT_EQ(spinner->type, Spinner::TypeTime);
        EXPECT_EQ(spinner->format, Spinner::FormatDot);
        for (int i = 0; i < 25; ++i)
            step(10);
        EXPECT_EQ(label->getText().str(), "500");
        for (int i = 0; i < 25; ++i)
            step(10);
        EXPECT_EQ(label->getText().str(), std::string("1") + symbol + "000");
        EXPECT_EQ(spinner->currentValue, 1000);
        EXPECT_TRUE(spinner->getIsDone());
    }
}

// A step that would pass the target is cut to land on it: 0, 7, 14 and then 20 rather than 21.
// Tenfold steps take the largest power of ten that fits the distance left: from 0 to 1234 one step
// of 1000, two of 100, three of 10 and four of 1.
TEST_F(ModifierNumberSpinnerTest, StepTypesCountToTheTargetExactly)
{
    struct Case
    {
        const char* what;
        int type;
        // For the tenfold type this is the smallest step allowed: from 10 to 13 a step of 1 would
        // fit, the least step of 4 replaces it, and the target cuts that to 3. The sign is
        // ignored, as the direction follows from start and target.
        int step;
        int from;
        int target;
        std::vector<std::string> texts;
    } cases[] = {
        {"value up", Spinner::TypeValue, 7, 0, 20, {"7", "14", "20"}},
        {"value down", Spinner::TypeValue, 5, 20, 3, {"15", "10", "5", "3"}},
        {"negative step counts the same", Spinner::TypeValue, -7, 0, 20, {"7", "14", "20"}},
        {"tenfold",
         Spinner::TypeTenfold,
         1,
         0,
         1234,
         {"1000", "1100", "1200", "1210", "1220", "1230", "1231", "1232", "1233", "1234"}},
        {"tenfold down", Spinner::TypeTenfold, 1, 250, 0, {"150", "50", "40", "30", "20", "10", "0"}},
        {"tenfold with a larger least step", Spinner::TypeTenfold, 4, 0, 13, {"10", "13"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto spinner = std::make_shared<Spinner>(c.target);
        spinner->type = c.type;
        spinner->format = Spinner::FormatPlain;
        spinner->step = c.step;
        // Equal to the tick used below, so each tick makes exactly one step and each text in the
        // list is one step.
        spinner->interval = 10;
        spinner->currentValue = c.from;
        // Far longer than the count needs, so that reaching the target ends it and not the time
        // running out.
        spinner->setDuration(100000);
        start(spinner);
        // The limit of 50 ticks lies well above the longest list of ten texts, so a count that
        // runs on shows up as a longer list.
        EXPECT_EQ(shown(spinner, 10, 50), c.texts);
        EXPECT_TRUE(spinner->getIsDone());
    }
}

TEST_F(ModifierNumberSpinnerTest, ALongTickTakesSeveralStepsAtOnceAndKeepsTheRest)
{
    auto spinner = std::make_shared<Spinner>(100);
    spinner->type = Spinner::TypeValue;
    spinner->format = Spinner::FormatPlain;
    spinner->step = 2;
    spinner->interval = 10;
    spinner->setDuration(100000);
    start(spinner);
    // 35 holds three intervals of 10, so the value goes up by 3 times 2, and the 5 left over count
    // towards the next step.
    step(35);
    EXPECT_EQ(label->getText().str(), "6");
    EXPECT_EQ(spinner->timeSinceStep, 5);
    // Less than a step: nothing changes and nothing sounds.
    spinner->setTickSound(tickSound);
    step(4);
    EXPECT_EQ(label->getText().str(), "6");
    EXPECT_EQ(plays("TICK:sound"), 0);
    // The remainder is now 5 + 4 + 1 = 10, a full interval, which makes one step and one sound.
    step(1);
    EXPECT_EQ(label->getText().str(), "8");
    EXPECT_EQ(plays("TICK:sound"), 1);
}

TEST_F(ModifierNumberSpinnerTest, StepsAndTheTargetSound)
{
    // The values run 7, 14, 20, so the third tick is both a step and the arrival at the target.
    auto spinner = std::make_shared<Spinner>(20);
    spinner->type = Spinner::TypeValue;
    spinner->step = 7;
    spinner->interval = 10;
    spinner->setDuration(100000);
    spinner->setTickSound(tickSound);
    spinner->setEndSound(endSound);
    start(spinner);
    step(10);
    step(10);
    EXPECT_EQ(plays("TICK:sound"), 2);
    EXPECT_EQ(plays("DING:sound"), 0);
    // The last step sounds, the end sounds, and the target sounds the step once more.
    step(10);
    // Two from the earlier steps and two from this tick.
    EXPECT_EQ(plays("TICK:sound"), 4);
    EXPECT_EQ(plays("DING:sound"), 1);
    EXPECT_TRUE(spinner->getIsDone());
    for (const TestSounds::Play& play : sounds.sounding())
    {
        EXPECT_FLOAT_EQ(play.volume, 1.0f);
        EXPECT_FLOAT_EQ(play.pan, 0.0f);
        EXPECT_FALSE(play.loop);
    }
}

// The value starts at 0, which is the target, so the first tick finishes without a step: one tick
// sound, no end sound, and the label is not written.
TEST_F(ModifierNumberSpinnerTest, ATargetAlreadyReachedSoundsOnceAndFinishes)
{
    auto spinner = std::make_shared<Spinner>(0);
    spinner->setTickSound(tickSound);
    spinner->setEndSound(endSound);
    start(spinner);
    step(10);
    EXPECT_EQ(plays("TICK:sound"), 1);
    EXPECT_EQ(plays("DING:sound"), 0);
    EXPECT_TRUE(spinner->getIsDone());
    EXPECT_EQ(label->getText().str(), "x");
}

TEST_F(ModifierNumberSpinnerTest, WithoutFinishOnTargetItKeepsRunning)
{
    auto spinner = std::make_shared<Spinner>(5);
    spinner->type = Spinner::TypeValue;
    spinner->step = 5;
    spinner->setDuration(100000);
    // The value still stops at the target, but the spinner stays alive and waits there.
    spinner->finishOnTarget = false;
    start(spinner);
    step(10);
    EXPECT_EQ(label->getText().str(), "5");
    EXPECT_FALSE(spinner->getIsDone());
    // A new target later is counted to as well.
    spinner->targetValue = 15;
    step(1);
    step(1);
    EXPECT_EQ(label->getText().str(), "15");
}

// Calls updateText directly, without a group or any ticks, so that just the formatting is tested.
TEST_F(ModifierNumberSpinnerTest, TheTextIsPrefixNumberAndPostfixInEachFormat)
{
    struct Case
    {
        // The time format takes milliseconds: 754000 is 754 seconds, or 12:34, and 3605000 is one
        // hour and five seconds. Seconds are padded to two digits, the minutes after an hour are
        // not, hence 1:0:05. A minus sign stands between the prefix and the digits.
        int format;
        int value;
        const char* text;
    } cases[] = {
        {Spinner::FormatPlain, 1234567, "$1234567 pts"}, {Spinner::FormatDot, 1234567, "$1,234,567 pts"},
        {Spinner::FormatDot, 999, "$999 pts"},           {Spinner::FormatDot, -1234, "$-1,234 pts"},
        {Spinner::FormatTime, 754000, "$12:34 pts"},     {Spinner::FormatTime, 3605000, "$1:0:05 pts"},
        {Spinner::FormatPlain, -5, "$-5 pts"},
    };
    auto spinner = std::make_shared<Spinner>();
    spinner->setClient(label);
    spinner->prefix = "$";
    spinner->postfix = " pts";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        spinner->format = c.format;
        spinner->currentValue = c.value;
        spinner->updateText();
        EXPECT_EQ(label->getText().str(), c.text);
    }
}

// A spinner made without a target takes its start from the label. From 40 to 140 in a time of 100,
// five ticks of 10 are half the way: 40 + 50 = 90.
TEST_F(ModifierNumberSpinnerTest, TheDefaultSpinnerStartsFromTheLabelsText)
{
    label->setText("40");
    auto spinner = std::make_shared<Spinner>();
    EXPECT_TRUE(spinner->readStartFromLabel);
    // The target is set afterwards because passing it to the constructor would make the count
    // start from 0.
    spinner->targetValue = 140;
    spinner->interval = 1;
    spinner->format = Spinner::FormatPlain;
    spinner->setDuration(100);
    start(spinner);
    for (int i = 0; i < 5; ++i)
        step(10);
    EXPECT_EQ(spinner->startValue, 40);
    EXPECT_EQ(label->getText().str(), "90");
}

// The halfway text is the mean of start and target, for example (200 + 100) / 2 = 150 when
// counting down and 0 between -50 and 50.
TEST_F(ModifierNumberSpinnerTest, ATimeCountFromTheLabelRunsItsWholeTimeInEitherDirection)
{
    struct Case
    {
        const char* from;
        int target;
        const char* halfway;
    } cases[] = {
        {"200", 100, "150"},
        {"200", 0, "100"},
        {"-50", 50, "0"},
        {"0", 1000, "500"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + " to " + std::to_string(c.target));
        // Must come before the spinner runs, since its start is read from this text; it also
        // replaces the last text of the pass before.
        label->setText(c.from);
        auto spinner = std::make_shared<Spinner>();
        spinner->targetValue = c.target;
        spinner->interval = 1;
        spinner->format = Spinner::FormatPlain;
        spinner->setDuration(500);
        start(spinner);
        for (int i = 0; i < 25; ++i)
            step(10);
        EXPECT_EQ(label->getText().str(), c.halfway);
        // At half time the count must still be going, also where it counts down or passes through
        // zero.
        EXPECT_FALSE(spinner->getIsDone());
        for (int i = 0; i < 25; ++i)
            step(10);
        EXPECT_EQ(label->getText().str(), std::to_string(c.target));
        EXPECT_TRUE(spinner->getIsDone());
    }
}

// Unlike a count that finds itself on the target with time left, one whose time is up writes its
// text. The prefix shows that the label was really rewritten and that the 200 was not taken as the
// start.
TEST_F(ModifierNumberSpinnerTest, AFinishedTimeCountShowsItsTargetEvenWhenItsValueIsThereAlready)
{
    label->setText("200");
    auto spinner = std::make_shared<Spinner>(0);
    spinner->setDuration(0);
    spinner->prefix = "= ";
    start(spinner);
    step(10);
    EXPECT_TRUE(spinner->getIsDone());
    EXPECT_EQ(label->getText().str(), "= 0");
}

TEST_F(ModifierNumberSpinnerTest, OnlyALabelIsItsClientAndOneGoneEndsTheCount)
{
    auto spinner = std::make_shared<Spinner>();
    Tovan2::GameNode* plain = keep(new Tovan2::GameNode("plain"));
    // A node that is not a label is refused, and the client stays null.
    spinner->setClient(plain);
    EXPECT_EQ(spinner->getClient(), nullptr);
    EXPECT_EQ(spinner->getLabel(), nullptr);

    // Kept out of the scene and held by this pointer, so that the label can be destroyed in the
    // middle of the count.
    Tovan2::SmartPtr<Tovan2::Label> shortLived(new Tovan2::Label());
    auto counting = std::make_shared<Spinner>(30);
    counting->type = Spinner::TypeValue;
    counting->step = 10;
    counting->setDuration(100000);
    counting->setClient(shortLived.get());
    EXPECT_EQ(counting->getLabel(), shortLived.get());
    // Added by hand because start() would replace the client with the fixture's label.
    sceneGroups.addAnimationGroup("count")->add(counting);
    step(1);
    EXPECT_EQ(shortLived->getText().str(), "10");
    // Drops the label. The spinner reports itself removed at once, before another tick, and the
    // tick below must not count on from 10.
    shortLived = nullptr;
    EXPECT_EQ(counting->getLabel(), nullptr);
    EXPECT_TRUE(counting->isRemoved());
    step(1);
    EXPECT_EQ(counting->currentValue, 10);
}

TEST_F(ModifierNumberSpinnerTest, WithoutALabelItCountsAndWritesNothing)
{
    auto spinner = std::make_shared<Spinner>(30);
    spinner->type = Spinner::TypeValue;
    spinner->step = 10;
    spinner->setDuration(100000);
    // Added without start(), which would give it a label. The value goes up by 10 in each tick
    // while the fixture's label keeps its \"x\".
    sceneGroups.addAnimationGroup("count")->add(spinner);
    step(1);
    step(1);
    EXPECT_EQ(spinner->currentValue, 20);
    EXPECT_EQ(label->getText().str(), "x");
}

TEST_F(ModifierNumberSpinnerTest, TheTimeTypeEndsWithItsSoundOnTheTargetWhenItsTimeIsUp)
{
    auto spinner = std::make_shared<Spinner>(100);
    // The interval is longer than the whole default time of 500, so no step ever falls due and the
    // jump to 100 comes from the time running out.
    spinner->interval = 1000;
    spinner->format = Spinner::FormatPlain;
    spinner->setEndSound(endSound);
    start(spinner);
    step(250);
    // No whole step yet: the value stays where it was.
    EXPECT_EQ(label->getText().str(), "x");
    step(250);
    EXPECT_EQ(label->getText().str(), "100");
    EXPECT_EQ(plays("DING:sound"), 1);
}

// The value type does not jump to its target at the end: a time of 500 holds five intervals of
// 100, so it stops at 5 and the sixth tick changes nothing. The end sound belongs to the target
// and stays silent.
TEST_F(ModifierNumberSpinnerTest, AValueSpinnerStopsWhereItIsWhenItsTimeIsUp)
{
    auto spinner = std::make_shared<Spinner>(100);
    spinner->type = Spinner::TypeValue;
    spinner->interval = 100;
    spinner->format = Spinner::FormatPlain;
    spinner->setEndSound(endSound);
    start(spinner);
    for (int i = 0; i < 6; ++i)
        step(100);
    EXPECT_EQ(label->getText().str(), "5");
    EXPECT_EQ(plays("DING:sound"), 0);
}

// Powers of 0 or 0.5 never grow past one, so a search for the largest fitting power needs its own
// guard to end. Just the last text is checked, as the steps on the way are not the point.
TEST_F(ModifierNumberSpinnerTest, ATenfoldBaseBelowOneStillEnds)
{
    for (float base : {0.0f, -3.0f, 0.5f})
    {
        SCOPED_TRACE(base);
        auto spinner = std::make_shared<Spinner>(1234);
        spinner->type = Spinner::TypeTenfold;
        spinner->tenfoldBase = base;
        spinner->format = Spinner::FormatPlain;
        spinner->setDuration(100000);
        start(spinner);
        // At most 100 ticks, so a count that gets nowhere fails on its last text and does not run
        // forever.
        const std::vector<std::string> texts = shown(spinner, 1, 100);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "1234");
    }
}

} // namespace
} // namespace gametest
