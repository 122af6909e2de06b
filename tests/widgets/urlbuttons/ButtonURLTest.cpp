// Address buttons: a click that reaches the dialog's handler opens the address (after minimising
// a full-screen game) and then runs the handler; a Lua "onClick" replaces all of that. The look
// can come from a picture file cut into stacked frames, and the address survives a save.
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "tests/widgets/textbuttons/WidgetDialogFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialogbuttons
{
namespace
{

using dialogtest::RecordingDialog;

// Each test builds a button from a Lua description, swaps its opener for one that records, and
// clicks it through the button's own mouse handlers. What the tests compare afterwards is the
// recorded command lines, the context's count of minimise calls and the text the dialog appends to
// the shared log. A button has to go through adopt() before its click can open anything, because
// the address is opened only on the way to a dialog. The later tests need no click: they check the
// picture frames and the saved address on the button itself.
class UrlButtons : public WidgetTest
{
protected:
    // An address button made under the root, whose opener records instead of starting anything.
    ButtonURL* makeButton(const std::string& description)
    {
        ButtonURL* button = make<ButtonURL>(description);
        if (!button)
            return nullptr;
        button->setUrlOpener(platform::os::UrlOpener(
            [this](const std::vector<std::string>& argv)
            {
                // Both snapshots are taken while the opener runs. Once click() has returned, the
                // minimising and the dialog's handler are both done, and their order could no
                // longer be told.
                started.push_back(argv);
                minimizedBeforeStart = widgetContext().minimized;
                handledBeforeStart = !log.empty();
                return true;
            }));
        return button;
    }

    // A recording dialog under the root that takes the button as its component, published as
    // "dialog" and the button as "button".
    RecordingDialog* adopt(ButtonURL* button)
    {
        auto* dialog = new RecordingDialog(&sceneManager, log);
        root->addChild(dialog);
        dialog->set(run("return {}"));
        publish("dialog", dialog);
        publish("button", button);
        run("dialog:addComponent(button, true)");
        return dialog;
    }

    void click(ButtonURL* button)
    {
        // Five pixels in from the top left corner, in screen coordinates, which lies inside the 40
        // by 20 buttons that the tests click.
        const float x = button->getScreenX() + 5.0f, y = button->getScreenY() + 5.0f;
        MouseMessageData over(PointF(x, y), 0, false),
            pressed(PointF(x, y), MouseMessageData::ButtonLeft, false);
        button->onMouseMove(&over);
        EXPECT_TRUE(button->onMouseLeftDown(&pressed));
        EXPECT_TRUE(button->onMouseLeftUp(&pressed));
    }

    void TearDown() override
    {
        // Clears the globals set by adopt() before the base fixture tears down, so that Lua no
        // longer refers to the button and the dialog by then.
        run("button = nil; dialog = nil");
        WidgetTest::TearDown();
    }

    std::string log;
    std::vector<std::vector<std::string>> started;
    // Stays -1 until the opener runs, so 0 can only mean that it ran without a minimise before it.
    int minimizedBeforeStart = -1;
    bool handledBeforeStart = false;
};

TEST_F(UrlButtons, AClickForTheDialogMinimisesOpensAndThenRunsTheHandler)
{
    ButtonURL* button = makeButton("{class = 'ButtonURL', name = 'BUTTON_WEB', width = 40, height = 20, "
                                   "url = 'https://example.org/more'}");
    ASSERT_NE(button, nullptr);
    adopt(button);
    click(button);
    // Must hold before the checks below: started[0] needs an entry, and handledBeforeStart is also
    // false when the opener never ran.
    ASSERT_EQ(started.size(), 1u);
    // The address is an argument of its own after the program name, not part of one command
    // string.
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "https://example.org/more"}));
    EXPECT_EQ(minimizedBeforeStart, 1) << "the window is minimised before the browser starts";
    EXPECT_FALSE(handledBeforeStart) << "the dialog hears of the click after the address opened";
    EXPECT_EQ(log, "command BUTTON_WEB from BUTTON_WEB");
}

TEST_F(UrlButtons, ALuaOnClickRunsInsteadAndOpensNothing)
{
    ButtonURL* button =
        makeButton("{class = 'ButtonURL', name = 'BUTTON_WEB', width = 40, height = 20, "
                   "URL = 'https://example.org/', onClick = function(self) clicked = self end}");
    ASSERT_NE(button, nullptr);
    adopt(button);
    click(button);
    // The handler stored its self argument in a global, so this shows that it ran and that it was
    // given the button.
    EXPECT_TRUE(run("return clicked == button").toBool());
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(widgetContext().minimized, 0);
    EXPECT_EQ(log, "");
    // TearDown() clears only "button" and "dialog"; this global also holds the button.
    run("clicked = nil");
}

TEST_F(UrlButtons, ARefusedAddressKeepsTheGameOnScreenAndStillReachesTheDialog)
{
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "", "-x http://example.org"})
    {
        // One fixture serves all four addresses, so what the previous round recorded has to go
        // first.
        log.clear();
        started.clear();
        widgetContext().minimized = 0;
        ButtonURL* button = makeButton("{class = 'ButtonURL', name = 'B', width = 40, height = 20}");
        ASSERT_NE(button, nullptr);
        button->setURL(url);
        adopt(button);
        click(button);
        EXPECT_TRUE(started.empty()) << url;
        EXPECT_EQ(widgetContext().minimized, 0) << url;
        EXPECT_EQ(log, "command B from B") << url;
        button->setObsolete(true);
    }
}

TEST_F(UrlButtons, WithoutADialogNothingOpens)
{
    ButtonURL* button =
        makeButton("{class = 'ButtonURL', width = 40, height = 20, url = 'https://example.org/'}");
    ASSERT_NE(button, nullptr);
    // The address is one that would be accepted and adopt() is left out, so the missing dialog
    // alone accounts for nothing being opened.
    click(button);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(widgetContext().minimized, 0);
}

TEST_F(UrlButtons, APictureFileIsCutIntoStackedFrames)
{
    // One colour is enough, since only the frame count and the height are checked.
    std::vector<uint32_t> pixels(20 * 40, 0xFF336699u);
    filestest::writeBytes(folder / "look.png", picturetest::pngFromArgb(20, 40, pixels));
    struct Case
    {
        const char* keys;
        int frames; // 0: the image stays as it was
    };
    // Without "frames" the picture is cut into 4. Zero, negative and huge counts give no image at
    // all, and neither does a missing file or a count without a file.
    const Case cases[] = {
        {"file = 'look.png'", 4},
        {"file = 'look.png', frames = 2", 2},
        {"file = 'look.png', frames = 1", 1},
        {"file = 'look.png', frames = 0", 0},
        {"file = 'look.png', frames = -3", 0},
        {"file = 'look.png', frames = 1e30", 0},
        {"file = 'missing.png'", 0},
        {"frames = 2", 0},
    };
    for (const Case& c : cases)
    {
        ButtonURL* button = makeButton(std::string("{class = 'ButtonURL', ") + c.keys + "}");
        ASSERT_NE(button, nullptr) << c.keys;
        if (c.frames == 0)
        {
            EXPECT_EQ(button->getImage(), nullptr) << c.keys;
            continue;
        }
        ASSERT_NE(button->getImage(), nullptr) << c.keys;
        EXPECT_EQ(button->getImage()->getFrameCount(), c.frames) << c.keys;
        // The button takes the height of one frame: 40 rows cut into 4 give 10, into 2 give 20,
        // and a single frame keeps 40.
        EXPECT_FLOAT_EQ(button->getHeight(), 40.0f / float(c.frames)) << c.keys;
    }

    // The same from a definition file, where "frames" is text.
    auto definition = node("BUTTON_WEB", "ButtonURL");
    value(definition, "file", "look.png");
    value(definition, "url", "https://example.org/");
    SmartPtr<FactoryNode> made = factory->createNode(definition);
    auto* fromFile = dynamic_cast<ButtonURL*>(made.get());
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromFile->getImage(), nullptr);
    EXPECT_EQ(fromFile->getImage()->getFrameCount(), 4);
    EXPECT_EQ(fromFile->getURL(), "https://example.org/");
    value(definition, "frames", "#2");
    made = factory->createNode(definition);
    // The pointer has to be fetched again: assigning to "made" lets go of the first node, which
    // the old pointer referred to.
    fromFile = dynamic_cast<ButtonURL*>(made.get());
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromFile->getImage(), nullptr);
    EXPECT_EQ(fromFile->getImage()->getFrameCount(), 2);
}

TEST_F(UrlButtons, TheAddressIsSavedUnderURLAndRestored)
{
    ButtonURL* button =
        makeButton("{class = 'ButtonURL', url = 'https://example.org/a', URL = 'https://b.example/'}");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getURL(), "https://example.org/a") << "the lower-case key wins";
    LuaVar saved = LuaVar::newTable(host.get());
    button->saveToLua(saved);
    EXPECT_EQ(saved["URL"].toString(), "https://example.org/a");
    // One spelling is enough in a save, since set() reads the upper-case key too, as the restore
    // below shows.
    EXPECT_TRUE(saved["url"].isNil());

    // Emptied first, so that the address found after set(saved) can only have come from the table.
    button->reset();
    EXPECT_EQ(button->getURL(), "");
    LuaVar empty = LuaVar::newTable(host.get());
    button->saveToLua(empty);
    EXPECT_TRUE(empty["URL"].isNil()) << "no address, no key";

    button->set(saved);
    EXPECT_EQ(button->getURL(), "https://example.org/a");
    // A key of another type changes nothing.
    button->set(run("return {url = 5}"));
    // The number 5 is neither turned into text nor taken as a request to clear the address.
    EXPECT_EQ(button->getURL(), "https://example.org/a");
}

} // namespace
} // namespace dialogbuttons
