// The installer window's flow without a window: what it asks of its view for each thing the person
// or the work does.
#include "patcher/ui/PatchFlow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using patcher::PatchAction;
using patcher::PatchFailure;
using patcher::PatchOutcome;
using patcher::PatchStatus;
using patcher::ui::PatchFlow;
using patcher::ui::PatchMessage;

// Stands in for the window and turns each request of the flow into one string in calls, so that
// order and arguments can be compared as a plain list. The folder question is the one request that
// leaves no entry, so the expected lists cannot show when it was asked; the cases that change
// gameFolder between steps show it instead.
class RecordingView : public patcher::ui::iPatchView
{
public:
    std::vector<std::string> calls;
    // The list keeps just the caption; the whole message stays here for checks of its text,
    // buttons and error mark. A later message overwrites it.
    PatchMessage lastMessage;
    // Read afresh on each question, so a step can change the answer in the middle of a run.
    bool gameFolder = true;
    std::string startError; // non-empty: the work cannot be started

    bool isGameFolder() override { return gameFolder; }
    void setInstallText(const std::string& text) override { calls.push_back("text " + text); }
    // Install comes first, then exit: "buttons 01" means install is off and exit is on.
    void setButtonsEnabled(bool install, bool exit) override
    {
        calls.push_back(std::string("buttons ") + (install ? "1" : "0") + (exit ? "1" : "0"));
    }
    void setProgress(std::size_t index, std::size_t count) override
    {
        calls.push_back("progress " + std::to_string(index) + "/" + std::to_string(count));
    }
    void showMessage(const PatchMessage& message) override
    {
        lastMessage = message;
        calls.push_back("message " + message.caption);
    }
    // Runs nothing: the steps of a case play the work by calling progress() and finished()
    // themselves. The entry is made before the result is known, so a start that fails leaves
    // "work" in the list too.
    bool startWork(std::string& error) override
    {
        calls.push_back("work");
        error = startError;
        return startError.empty();
    }
    void openWebPage(const std::string& address) override { calls.push_back("open " + address); }
    // In the cases below the result is 2 when the window is left while idle and 1 once install was
    // clicked, whether the work succeeded, failed or never ran.
    void close(int result) override { calls.push_back("close " + std::to_string(result)); }
};

// Builds the report that the work would pass to finished(). The detail matters for failures;
// success leaves it empty.
PatchOutcome outcome(PatchAction action, PatchFailure failure, const char* detail = "")
{
    return {action, {failure, detail}};
}

// One scripted run of the flow. The cases fill it by position, so a new or moved field means
// changing every case.
struct FlowCase
{
    // Becomes part of the test's name, so it must be unique and made of characters that GoogleTest
    // accepts there, such as letters and digits.
    const char* name;
    bool gameFolder;
    // What the flow is told at construction; it decides whether the button offers to install or to
    // uninstall.
    bool installed;
    // Gets the view as well as the flow, so a case can change the view's answers between events.
    std::function<void(PatchFlow&, RecordingView&)> steps;
    std::vector<std::string> calls; // after start()
    PatchFlow::State state;
};

class PatchFlowCases : public testing::TestWithParam<FlowCase>
{
};

// Starts the flow, checks and removes the three opening requests, plays the case's steps, then
// compares everything the view was asked since. The whole list must match, so an extra, missing or
// reordered request fails the case just as a wrong one does.
TEST_P(PatchFlowCases, AsksTheViewInOrder)
{
    const FlowCase& c = GetParam();
    RecordingView view;
    view.gameFolder = c.gameFolder;
    PatchFlow flow(view, c.installed);
    flow.start();
    // The opening is the same in every case but for the button's text: uninstall when the patch is
    // there, install when it is not. Both buttons are on even in a wrong folder, since that is
    // judged at the click.
    const std::vector<std::string> start = {c.installed ? "text 卸载" : "text 安装", "buttons 11",
                                            "progress 0/0"};
    // ASSERT stops the case here, because the erase below relies on these being the first three
    // entries. A fourth request from start() would stay in the list and show up as a mismatch with
    // the case's calls.
    ASSERT_EQ(std::vector<std::string>(view.calls.begin(), view.calls.begin() + 3), start);
    view.calls.erase(view.calls.begin(), view.calls.begin() + 3);
    c.steps(flow, view);
    EXPECT_EQ(view.calls, c.calls);
    EXPECT_EQ(flow.state(), c.state);
}

// The entry that openWebPage leaves in the recording, with its "open " prefix, and not a bare
// address.
const char* const kPage = "open https://larkspur.example.org/patch";

// Each case runs as its own test under its own name, for example
// Runs/PatchFlowCases.AsksTheViewInOrder/InstallAndClose, so a single one can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(
    Runs, PatchFlowCases,
    testing::Values(FlowCase{"InstallAndClose",
                             true,
                             false,
                             [](PatchFlow& f, RecordingView&)
                             {
                                 // Both buttons go off before the work is started, so no second
                                 // click can get in between.
                                 f.installClicked();
                                 f.progress(1, 2);
                                 f.progress(2, 2);
                                 // The end of the work turns on exit alone, then shows the box;
                                 // install stays off for the rest of the run.
                                 f.finished(outcome(PatchAction::Install, PatchFailure::None));
                                 f.messageClosed(0);
                             },
                             {"buttons 00", "work", "progress 1/2", "progress 2/2", "buttons 01",
                              "message 云雀汉化", "close 1"},
                             PatchFlow::State::Closed},
                    FlowCase{"UninstallThenVisitThePage",
                             true,
                             true,
                             [](PatchFlow& f, RecordingView&)
                             {
                                 f.installClicked();
                                 f.finished(outcome(PatchAction::Uninstall, PatchFailure::None));
                                 // The answer is an index into the box's buttons: 1 is the second,
                                 // which visits the page. The page is opened before the window
                                 // closes.
                                 f.messageClosed(1);
                             },
                             {"buttons 00", "work", "buttons 01", "message 云雀汉化", kPage, "close 1"},
                             PatchFlow::State::Closed},
                    // A failure's box has one button: no answer of it opens the page.
                    FlowCase{"FailureNeverOpensThePage",
                             true,
                             false,
                             [](PatchFlow& f, RecordingView&)
                             {
                                 f.installClicked();
                                 f.finished(outcome(PatchAction::Install, PatchFailure::WriteFailed,
                                                    "x: No space left"));
                                 // The same answer as in the case above, but after a failure it
                                 // just closes.
                                 f.messageClosed(1);
                             },
                             {"buttons 00", "work", "buttons 01", "message 汉化失败", "close 1"},
                             PatchFlow::State::Closed},
                    FlowCase{"NotInTheGameFolder",
                             false,
                             false,
                             [](PatchFlow& f, RecordingView&) { f.installClicked(); },
                             {"buttons 00", "message 错误"},
                             PatchFlow::State::Reporting},
                    FlowCase{"NotInTheGameFolderClosed",
                             false,
                             false,
                             [](PatchFlow& f, RecordingView&)
                             {
                                 // With the wrong folder the box comes without any "work", and no
                                 // later entry turns the buttons on again: the box is the way out.
                                 f.installClicked();
                                 f.messageClosed(0);
                             },
                             {"buttons 00", "message 错误", "close 1"},
                             PatchFlow::State::Closed},
                    FlowCase{"LeaveWhileIdle",
                             true,
                             false,
                             [](PatchFlow& f, RecordingView&) { f.exitClicked(); },
                             {"close 2"},
                             PatchFlow::State::Closed},
                    // While the work runs nothing leaves, starts again or ends it but the work itself.
                    FlowCase{"NothingInterruptsTheWork",
                             true,
                             false,
                             [](PatchFlow& f, RecordingView&)
                             {
                                 f.installClicked();
                                 // From here on the list must not grow: a second click would add
                                 // another "work", leaving would add a "close", and so would the
                                 // answer to a box that is not shown.
                                 f.installClicked();
                                 f.exitClicked();
                                 f.messageClosed(0);
                             },
                             {"buttons 00", "work"},
                             PatchFlow::State::Working},
                    FlowCase{"StrayEventsWhileIdle",
                             true,
                             false,
                             [](PatchFlow& f, RecordingView&)
                             {
                                 // Reports of work that was never started must neither move the
                                 // bar nor show a box, so the expected list is empty.
                                 f.progress(1, 2);
                                 f.finished(outcome(PatchAction::Install, PatchFailure::None));
                                 // Answer 1 is used because it is the one that would open the page
                                 // if the stray success above had been taken in.
                                 f.messageClosed(1);
                             },
                             {},
                             PatchFlow::State::Idle},
                    FlowCase{"NothingAfterTheEnd",
                             true,
                             false,
                             [](PatchFlow& f, RecordingView&)
                             {
                                 f.exitClicked();
                                 // Once closed, the flow ignores both buttons; a second exit would
                                 // otherwise add another "close 2".
                                 f.installClicked();
                                 f.exitClicked();
                             },
                             {"close 2"},
                             PatchFlow::State::Closed},
                    // The folder is looked at when the button is pressed, not when the window opened.
                    FlowCase{"FolderGoneBeforeTheClick",
                             true,
                             false,
                             [](PatchFlow& f, RecordingView& v)
                             {
                                 // The flow has been built and started with the folder in place,
                                 // so an answer kept from then would wrongly start the work.
                                 v.gameFolder = false;
                                 f.installClicked();
                             },
                             {"buttons 00", "message 错误"},
                             PatchFlow::State::Reporting},
                    FlowCase{"FolderMadeBeforeTheClick",
                             false,
                             false,
                             [](PatchFlow& f, RecordingView& v)
                             {
                                 // The reverse: an answer kept from the start would show the error
                                 // box instead of starting the work.
                                 v.gameFolder = true;
                                 f.installClicked();
                             },
                             {"buttons 00", "work"},
                             PatchFlow::State::Working},
                    // No thread for the work: its failure is told like the work's own, and nothing else runs.
                    FlowCase{"WorkCannotStart",
                             true,
                             true,
                             [](PatchFlow& f, RecordingView& v)
                             {
                                 // Makes startWork return false with this reason. No finished()
                                 // follows in the steps, so the flow itself has to turn exit back
                                 // on and show the box.
                                 v.startError = "Resource temporarily unavailable";
                                 f.installClicked();
                                 f.messageClosed(0);
                             },
                             {"buttons 00", "work", "buttons 01", "message 错误", "close 1"},
                             PatchFlow::State::Closed},
                    // A request to end (a terminate signal): at once while idle, as leaving.
                    FlowCase{"QuitWhileIdle",
                             true,
                             false,
                             [](PatchFlow& f, RecordingView&) { f.quitRequested(); },
                             {"close 2"},
                             PatchFlow::State::Closed},
                    // While a box is shown: as its plain closing, never the page.
                    FlowCase{"QuitWhileTheSuccessBoxIsShown",
                             true,
                             false,
                             [](PatchFlow& f, RecordingView&)
                             {
                                 f.installClicked();
                                 f.finished(outcome(PatchAction::Install, PatchFailure::None));
                                 // Ends like answer 0: apart from the progress entries the list is
                                 // the same as in InstallAndClose.
                                 f.quitRequested();
                             },
                             {"buttons 00", "work", "buttons 01", "message 云雀汉化", "close 1"},
                             PatchFlow::State::Closed},
                    FlowCase{"QuitWhileTheFolderErrorIsShown",
                             false,
                             false,
                             [](PatchFlow& f, RecordingView&)
                             {
                                 f.installClicked();
                                 // Gives the same list as answering the box with 0 in
                                 // NotInTheGameFolderClosed.
                                 f.quitRequested();
                             },
                             {"buttons 00", "message 错误", "close 1"},
                             PatchFlow::State::Closed},
                    // While the work runs: the work finishes (its last progress shown), then the program ends
                    // without a box waiting for an answer.
                    FlowCase{"QuitWhileWorking",
                             true,
                             false,
                             [](PatchFlow& f, RecordingView&)
                             {
                                 f.installClicked();
                                 // Adds no entry by itself; the flow has to remember the request
                                 // until the work reports its end.
                                 f.quitRequested();
                                 f.progress(1, 1);
                                 // With the request pending, the usual "buttons 01" and "message"
                                 // are skipped and the window closes at once. The result is still
                                 // 1, as the work did run.
                                 f.finished(outcome(PatchAction::Install, PatchFailure::None));
                             },
                             {"buttons 00", "work", "progress 1/1", "close 1"},
                             PatchFlow::State::Closed}),
    [](const testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

// Looks at the parts of the message that the recorded caption leaves out. The box is not answered,
// so the flow stays in the state where it is shown.
TEST(PatchFlow, SuccessBoxNamesTheActionAndOffersThePage)
{
    RecordingView view;
    PatchFlow flow(view, true);
    flow.start();
    flow.installClicked();
    flow.finished(outcome(PatchAction::Uninstall, PatchFailure::None));
    // Searching backwards from position 0 can match just at the very start, so a result of 0 means
    // the text begins with this. What follows the blank line is left open.
    EXPECT_EQ(view.lastMessage.text.rfind("larkpatch卸载成功!\n\n", 0), 0u) << view.lastMessage.text;
    // The order is part of the contract: messageClosed(1) stands for the second button, so
    // swapping them would make the confirming button open the page.
    EXPECT_EQ(view.lastMessage.buttons, (std::vector<std::string>{"确定", "访问网站"}));
    EXPECT_FALSE(view.lastMessage.error);
}

} // namespace
