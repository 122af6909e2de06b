// The counting label from a property file: its keys configure the spinner and its label, a
// change of prefix, postfix or format rewrites the text at once, and reaching the target is
// reported once through the widget callback.
#include "game/shell/widgets/LabelTicker.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/text/labels/Label.h"
#include "game/shell/effects/ModifierNumberSpinner.h"
#include "tests/support/game/GameTest.h"
#include "tests/support/game/TestSounds.h"

#include <string>

namespace gametest
{
namespace
{

using Spinner = Tovan2::ModifierNumberSpinner;

// Each test writes a ticker as XML, has the object factory build it, and then examines the spinner
// inside, which is where the configured numbers, texts and label end up.
class LabelTickerTest : public GameTest
{
protected:
    // The factory makes nodes by class name, so the ticker and the label have to be registered
    // before load can build them from their XML elements.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        GameTest::registerClasses(objectFactory);
        objectFactory.addFactory("Label", Tovan2::Label::createFactory());
        objectFactory.addFactory("LabelTicker", LabelTicker::createFactory());
    }

    // The ticker described by the XML element (its id "ticker"), below the root.
    LabelTicker* load(const std::string& element)
    {
        Tovan2::PropertyStore store;
        // Fatal gtest assertions need a void function and this one returns a pointer, so text that
        // does not parse comes back as null and the calling test asserts on it.
        if (!store.parseText("<root>" + element + "</root>"))
            return nullptr;
        // The lookup goes by id inside the wrapping root, so the element passed in must carry
        // id="ticker".
        Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory->createNode(store.getNode("ticker"));
        auto* ticker = dynamic_cast<LabelTicker*>(made.get());
        if (ticker)
        {
            // The smart pointer above lets go when this method returns, so the ticker is handed to
            // keep and to the root before its raw pointer is given out.
            keep(ticker);
            root->addChild(ticker);
        }
        return ticker;
    }

    // Reads more keys into an existing ticker.
    void reload(LabelTicker& ticker, const std::string& element)
    {
        Tovan2::PropertyStore store;
        // A failure here leaves just this method; the calling test carries on.
        ASSERT_TRUE(store.parseText("<root>" + element + "</root>"));
        ticker.loadFromProperties(store.getNode("ticker").get());
    }

    // Static so that it can be passed to setCallback as a plain function pointer. It has no
    // fixture instance to write to, so the results go into static fields.
    static void onComplete(Tovan2::BaseObject* /*target*/, Tovan2::BaseObject* argument)
    {
        ++completions;
        lastArgument = argument;
    }

    TestSounds sounds{resources};
    // Statics outlive a single test, so a test that counts completions has to reset both fields
    // first.
    static inline int completions = 0;
    static inline Tovan2::BaseObject* lastArgument = nullptr;
};

TEST_F(LabelTickerTest, ItsKeysConfigureTheSpinnerAndItsLabel)
{
    LabelTicker* ticker = load(R"(<LabelTicker id="ticker" name="score" type="tenfold" format="plain" pre="$"
        post=" pts" time="1500" mul="2.5" add="3" interval="#10" value="7" target="0x20">
          <Vector id="children"><GameNode name="first"/></Vector>
          <Label id="label" name="text"/>
        </LabelTicker>)");
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(ticker->getName(), "score");
    const Spinner& spinner = ticker->getSpinner();
    EXPECT_EQ(spinner.type, Spinner::TypeTenfold);
    EXPECT_EQ(spinner.format, Spinner::FormatPlain);
    EXPECT_EQ(spinner.prefix, "$");
    EXPECT_EQ(spinner.postfix, " pts");
    EXPECT_EQ(spinner.getDuration(), 1500);
    EXPECT_FLOAT_EQ(spinner.tenfoldBase, 2.5f);
    EXPECT_EQ(spinner.step, 3);
    // Integer keys may be hexadecimal: "#10" reads as 16, and the target "0x20" as 32.
    EXPECT_EQ(spinner.interval, 16);
    EXPECT_EQ(spinner.startValue, 7);
    EXPECT_EQ(spinner.targetValue, 32);
    Tovan2::Label* label = spinner.getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getName(), "text");
    // The label comes after the described children.
    ASSERT_NE(ticker->firstChild(), nullptr);
    EXPECT_EQ(ticker->firstChild()->getName(), "first");
    EXPECT_EQ(ticker->firstChild()->getSibling(), label);
    // Prefix and postfix are already in the text after loading, but the number is 0 and not the
    // start value of 7, because the ticker has not been started.
    EXPECT_EQ(label->getText().str(), "$0 pts");
}

TEST_F(LabelTickerTest, MissingOrUnknownKeysLeaveTheDefaults)
{
    testing::internal::CaptureStderr();
    LabelTicker* ticker = load(R"(<LabelTicker id="ticker" type="fast" format="roman"/>)");
    // The capture ends before the first assertion, so an early return cannot leave stderr
    // redirected.
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(ticker, nullptr);
    EXPECT_NE(log.find("unknown type \"fast\""), std::string::npos) << log;
    EXPECT_NE(log.find("unknown format \"roman\""), std::string::npos) << log;
    const Spinner& spinner = ticker->getSpinner();
    // An unknown word is logged and then treated like a missing key: the type stays TypeTime and
    // the format FormatDot.
    EXPECT_EQ(spinner.type, Spinner::TypeTime);
    EXPECT_EQ(spinner.format, Spinner::FormatDot);
    EXPECT_EQ(spinner.step, 1);
    EXPECT_EQ(spinner.interval, 0);
    EXPECT_EQ(spinner.getDuration(), 0);
    EXPECT_EQ(spinner.getLabel(), nullptr);
}

TEST_F(LabelTickerTest, ANodeThatIsNoLabelIsNotTaken)
{
    testing::internal::CaptureStderr();
    LabelTicker* ticker =
        load(R"(<LabelTicker id="ticker"><GameNode id="label" name="plain"/></LabelTicker>)");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(ticker, nullptr);
    EXPECT_NE(log.find("is no label"), std::string::npos) << log;
    EXPECT_EQ(ticker->getSpinner().getLabel(), nullptr);
    // The rejected node is not attached as an ordinary child either.
    EXPECT_EQ(ticker->firstChild(), nullptr);
}

TEST_F(LabelTickerTest, PrefixPostfixAndFormatRewriteTheTextAtOnce)
{
    LabelTicker* ticker = load(R"(<LabelTicker id="ticker"><Label id="label"/></LabelTicker>)");
    ASSERT_NE(ticker, nullptr);
    Tovan2::Label* label = ticker->getSpinner().getLabel();
    ASSERT_NE(label, nullptr);
    // Writing the value directly does not touch the label; the reloads below bring it into the
    // text.
    ticker->getSpinner().currentValue = 75000;
    struct Case
    {
        // The cases build on each other, since a reload changes just the keys it names. The time
        // format reads 75000 as milliseconds: 75 seconds, shown as 1:15. The prefix "time " stays
        // until the last case empties it, while " left" remains.
        const char* keys;
        const char* text;
    } cases[] = {
        {R"(pre="time ")", "time 75000"},
        {R"(format="time")", "time 1:15"},
        {R"(post=" left")", "time 1:15 left"},
        {R"(format="plain" pre="")", "75000 left"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        reload(*ticker, std::string("<LabelTicker id=\"ticker\" ") + c.keys + "/>");
        EXPECT_EQ(label->getText().str(), c.text);
    }
    // Keys that change nothing else leave the text alone.
    label->setText("kept");
    // The format is already plain and a new target does not alter the shown value, so nothing is
    // rewritten. The foreign text "kept" would be lost if it were.
    reload(*ticker, R"(<LabelTicker id="ticker" target="9" format="plain"/>)");
    EXPECT_EQ(label->getText().str(), "kept");
}

TEST_F(LabelTickerTest, ReachingTheTargetIsReportedOnceAfterItStarts)
{
    std::shared_ptr<Tovan2::Sound> tick = sounds.add("sound", "TICK");
    LabelTicker* ticker = load(R"(<LabelTicker id="ticker" type="value" format="plain" add="5" interval="10"
        time="10000" target="15" sound="TICK" soundsection="sound"><Label id="label"/></LabelTicker>)");
    ASSERT_NE(ticker, nullptr);
    completions = 0;
    lastArgument = nullptr;
    ticker->setCallback(&LabelTickerTest::onComplete);
    // Not started: nothing counts and nothing is reported, even at the target.
    ticker->getSpinner().targetValue = 0;
    step(10);
    EXPECT_EQ(completions, 0);
    ticker->getSpinner().targetValue = 15;
    ASSERT_TRUE(ticker->start());
    // Each step of 10 adds 5, so 15 is reached on the third; the two further steps would expose a
    // repeated report. The 50 stepped in all stay far below the time of 10000.
    for (int i = 0; i < 5; ++i)
        step(10);
    EXPECT_EQ(ticker->getSpinner().getLabel()->getText().str(), "15");
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(lastArgument, static_cast<Tovan2::BaseObject*>(ticker));
    EXPECT_FALSE(sounds.sounding().empty());
    step(10);
    EXPECT_EQ(completions, 1);
}

TEST_F(LabelTickerTest, ASecondStartWhileCountingChangesNothing)
{
    LabelTicker* ticker = load(R"(<LabelTicker id="ticker" name="score" type="value" format="plain" add="5"
        interval="10" time="10000" target="15"><Label id="label"/></LabelTicker>)");
    ASSERT_NE(ticker, nullptr);
    // Starting adds one modifier group to the scene, so the count is taken before it.
    const size_t groupsBefore = sceneGroups.groups.size();
    ASSERT_TRUE(ticker->start());
    step(10);
    const Tovan2::Modifier::Ptr group = ticker->getSpinner().getParent();
    ASSERT_NE(group, nullptr);
    // A second start still answers true, but the spinner keeps its group and no further one is
    // added.
    EXPECT_TRUE(ticker->start());
    EXPECT_EQ(ticker->getSpinner().getParent(), group);
    EXPECT_EQ(sceneGroups.groups.size(), groupsBefore + 1);
    step(10);
    // Two steps of 5 give 10: the second start neither set the count back nor made it run twice as
    // fast.
    EXPECT_EQ(ticker->getSpinner().getLabel()->getText().str(), "10");
}

TEST_F(LabelTickerTest, ALuaDescriptionIsIgnored)
{
    LabelTicker* ticker = create<LabelTicker>("{class = 'LabelTicker', name = 'fromLua', x = 12}");
    ASSERT_NE(ticker, nullptr);
    // The name and x given in Lua do not reach the ticker, although its class is known to Lua.
    EXPECT_EQ(ticker->getName(), "");
    EXPECT_FLOAT_EQ(ticker->getX(), 0.0f);
    EXPECT_TRUE(truth("getClass('LabelTicker') ~= nil"));
}

} // namespace
} // namespace gametest
