/*
 * Checks how a request to quit turns into a question on the current scene, and when it turns into
 * the quit itself. The fixture hands the object under test three callbacks: one counts quits, one
 * gives the scene, one reads a clock that the tests set by hand. Tests then call request(), step
 * frames or click a button, and compare the quit count with the dialogs found on the scene.
 */
#include "game/shell/QuitConfirmation.h"

#include "engine/core/context/Services.h"
#include "engine/render/images/ResourceImage.h"
#include "tests/game/shell/dialogs/ShellDialogTest.h"

#include <cstdint>
#include <memory>
#include <string>

namespace
{

using namespace shelltest;

class QuitConfirmationTest : public ShellDialogTest
{
protected:
    void SetUp() override
    {
        ShellDialogTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the rest would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        describeYesNo();
        setFadeTime("0");
        texts[QuitConfirmation::QUESTION_TEXT] = "Quit the game?";
        texts[QuitConfirmation::QUESTION_HEADER] = "Quit";
        // The clock callback reads the member at each call, so a test moves time just by assigning
        // to now.
        quit = std::make_unique<QuitConfirmation>(
            [this]() { ++quits; }, [this]() { return manager->currentScene(); }, [this]() { return now; });
        installed = std::make_unique<Tovan2::ScopedService<iQuitQuestion>>(quit.get());
    }

    void TearDown() override
    {
        // The service holds a raw pointer to quit, so it has to be withdrawn before quit is
        // destroyed; both go before the base takes down the manager the callbacks use.
        installed.reset();
        quit.reset();
        ShellDialogTest::TearDown();
    }

    DialogYesNo* question() const
    {
        return dynamic_cast<DialogYesNo*>(scene->findDialog(QuitConfirmation::QUESTION_NAME));
    }

    int questions() const
    {
        int count = 0;
        // A lookup by name gives one dialog and would hide a duplicate, hence the count; obsolete
        // dialogs are on their way out and don't count.
        for (const auto& dialog : scene->getDialogs())
            count += dialog->getName() == QuitConfirmation::QUESTION_NAME && !dialog->isObsolete() ? 1 : 0;
        return count;
    }

    uint32_t now = 1000;
    int quits = 0;
    std::unique_ptr<QuitConfirmation> quit;
    std::unique_ptr<Tovan2::ScopedService<iQuitQuestion>> installed;
};

TEST_F(QuitConfirmationTest, AsksOnTheCurrentSceneWithTheQuitTexts)
{
    quit->request();
    DialogYesNo* asked = question();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->getParent(), scene);
    EXPECT_EQ(asked->getMessage()->getText().str(), "Quit the game?");
    EXPECT_EQ(asked->getHeader()->getText().str(), "Quit");
    EXPECT_TRUE(quit->isAsked());
    EXPECT_EQ(quits, 0);
}

TEST_F(QuitConfirmationTest, ASecondRequestIsIgnoredBeforeThreeSecondsAndQuitsAfter)
{
    struct Case
    {
        uint32_t start;
        uint32_t later;
        int quits;
    };
    const Case cases[] = {
        {1000, 0, 0},
        {1000, QuitConfirmation::INSIST_MS, 0},
        {1000, QuitConfirmation::INSIST_MS + 1, 1},
        // Across the clock's wrap the elapsed time still counts.
        {0xFFFFF000u, 1000, 0},
        {0xFFFFF000u, QuitConfirmation::INSIST_MS + 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.later));
        quits = 0;
        // Clears the question left by the previous case, which would otherwise make the first
        // request below count as a repeat. On the first pass there is none, so cancel gets null.
        quit->cancel(question());
        frame(16);
        now = c.start;
        quit->request();
        ASSERT_NE(question(), nullptr);
        now = c.start + c.later;
        quit->request();
        EXPECT_EQ(quits, c.quits);
        EXPECT_EQ(questions(), 1);
    }
}

TEST_F(QuitConfirmationTest, YesQuitsAndLeavesTheQuestionStanding)
{
    quit->request();
    frame(16);
    click(question()->getYesButton());
    EXPECT_EQ(quits, 1);
    frame(16);
    EXPECT_NE(question(), nullptr);
}

TEST_F(QuitConfirmationTest, NoHidesTheQuestionAndTheNextRequestAsksAgain)
{
    // Holding a reference keeps the first dialog alive after the scene drops it, so its state can
    // still be read and its address can't be reused by the second question.
    Tovan2::SmartPtr<DialogYesNo> first(nullptr);
    quit->request();
    first = question();
    frame(16);
    now += 2000;
    click(first->getNoButton());
    EXPECT_FALSE(quit->isAsked());
    frame(16);
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(first->isObsolete());

    now += 2000;
    quit->request();
    ASSERT_NE(question(), nullptr);
    EXPECT_NE(question(), first.get());
    // The new question has a new deadline.
    now += 2000;
    // The clock now reads 7000: 6000 after the first question, but only 2000 after the second,
    // asked at 5000. A deadline kept from the first would quit here.
    quit->request();
    EXPECT_EQ(quits, 0);
}

TEST_F(QuitConfirmationTest, AQuestionThatWentWithoutNoIsAskedAgainEvenLate)
{
    quit->request();
    // Takes the dialog away without telling quit, so a late request must look for a standing
    // question rather than trust the time passed.
    scene->removeDialog(question());
    now += 10000;
    quit->request();
    EXPECT_EQ(quits, 0);
    EXPECT_NE(question(), nullptr);
}

TEST_F(QuitConfirmationTest, WaitsForTheQuestionsSectionAFrameAtATime)
{
    // A picture of the section still to load.
    addPicture("QUIT_ART", 4, 4, dialogtest::solid(0xFF000000u));
    resources->getSection("default")->store(
        "QUIT_ART", std::make_shared<Tovan2::ResourceImage>(pictureRenderer, "QUIT_ART.png", "", 1,
                                                            Tovan2::ResourceImage::PADDING_OFF));
    quit->request();
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(quit->isWaitingForSection());
    // Requests while it waits add no second wait.
    quit->request();
    frame(16);
    EXPECT_EQ(question(), nullptr);

    EXPECT_TRUE(resources->isLoadingDone());
    frame(16);
    frame(16);
    EXPECT_NE(question(), nullptr);
    EXPECT_FALSE(quit->isWaitingForSection());
    EXPECT_EQ(questions(), 1);
}

TEST_F(QuitConfirmationTest, AnUnknownSectionCountsAsLoaded)
{
    Tovan2::ResourceManagerBase without(nullptr, nullptr,
                                        Tovan2::ResourceManagerBase::eLoaderMode::SYNCHRONOUS);
    context->resources = &without;
    quit->request();
    // Put back before the local manager goes out of scope, since the context holds only its
    // address and TearDown still follows.
    context->resources = resources.get();
    EXPECT_FALSE(quit->isWaitingForSection());
    EXPECT_NE(question(), nullptr);
}

TEST_F(QuitConfirmationTest, AGameSceneAsksWhenTheWindowIsToClose)
{
    EXPECT_TRUE(scene->onCloseRequest());
    EXPECT_NE(question(), nullptr);
}

TEST_F(QuitConfirmationTest, AQuestionThatCannotBeMadeLetsThePlayerGo)
{
    // With the dialog's description gone no question can appear, so the very first request quits,
    // with no wait.
    run("dialogs.yes_no = nil");
    quit->request();
    EXPECT_EQ(quits, 1);
}

} // namespace
