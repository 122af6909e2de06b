// Text buttons: the caption's colour through the button's states, captions replaced by
// descriptions, the colour keys of property files and Lua, and the Lua class.
#include "tests/widgets/textbuttons/WidgetDialogFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dialogbuttons
{
namespace
{

// The expected colours of a button whose description names none. makeButton sets no colours, so
// these four must match ButtonText's own defaults.
const Color NORMAL{0.0f, 0.0f, 0.0f};
const Color HOVER{0.0f, 0.4f, 0.6f};
const Color PRESSED{0.0f, 0.2f, 0.4f};
const Color DISABLED{0.5f, 0.5f, 0.5f};

// Turns a colour into text so that a failed comparison prints readable numbers; HOVER becomes
// "0.000000 0.400000 0.600000". Alpha is left out, so tests that care about it check it
// separately.
std::string rgb(const Color& c)
{
    return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
}

class TextButtons : public WidgetTest
{
protected:
    // A 100 × 40 text button at (10, 10) with a caption.
    ButtonText* makeButton(const std::string& more = "")
    {
        // The box covers x from 10 to 110 and y from 10 to 50, so (50, 30) is inside while (5, 5)
        // and (300, 300) are outside. The extra text is spliced in before the closing brace and
        // must therefore begin with a comma.
        return make<ButtonText>("{class = 'ButtonText', name = 'BUTTON_TEXT', x = 10, y = 10, width = 100, "
                                "height = 40, label = {class = 'Label', text = 'Play'}" +
                                more + "}");
    }

    // Reads the first colour layer of the caption. The button must have a label, as nothing here
    // checks for null.
    std::string captionRGB(ButtonText* button) { return rgb(button->getLabel()->getLayerColor(0)); }
};

TEST_F(TextButtons, CaptionColourFollowsTheState)
{
    struct Case
    {
        const char* what;
        // Takes the fixture as well as the button, because mouse input goes through the fixture's
        // tree while enabling is called on the button itself.
        std::function<void(TextButtons&, ButtonText*)> input;
        Color expected;
    };
    // Each entry starts from a button at rest and names the colour after its last step. The least
    // obvious ones are dragging off, which shows the hover colour as long as the mouse button is
    // held, and enabling under the pointer, which shows hover without a further move.
    const std::vector<Case> cases = {
        {"hovered", [](TextButtons& t, ButtonText*) { t.move(50, 30); }, HOVER},
        {"pressed over it",
         [](TextButtons& t, ButtonText*)
         {
             t.move(50, 30);
             t.down(50, 30);
         },
         PRESSED},
        {"pressed and dragged off",
         [](TextButtons& t, ButtonText*)
         {
             t.move(50, 30);
             t.down(50, 30);
             t.move(300, 300);
         },
         HOVER},
        {"pressed, dragged off and released",
         [](TextButtons& t, ButtonText*)
         {
             t.move(50, 30);
             t.down(50, 30);
             t.move(300, 300);
             t.up(300, 300);
         },
         NORMAL},
        {"hovered then left",
         [](TextButtons& t, ButtonText*)
         {
             t.move(50, 30);
             t.move(5, 5);
         },
         NORMAL},
        {"disabled", [](TextButtons&, ButtonText* b) { b->setEnabled(false); }, DISABLED},
        {"disabled while hovered",
         [](TextButtons& t, ButtonText* b)
         {
             t.move(50, 30);
             b->setEnabled(false);
         },
         DISABLED},
        {"enabled again while hovered",
         [](TextButtons& t, ButtonText* b)
         {
             // The pointer arrives while the button is disabled; the button must still know it is
             // there, or enabling it would give the normal colour.
             b->setEnabled(false);
             t.move(50, 30);
             b->setEnabled(true);
         },
         HOVER},
    };
    for (const Case& c : cases)
    {
        ButtonText* button = makeButton();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->getLabel(), nullptr);
        // A new caption keeps the colour of its own description until the state first changes, so
        // switching off and on makes it take the normal colour before the input begins.
        button->setEnabled(false);
        button->setEnabled(true);
        EXPECT_EQ(captionRGB(button), rgb(NORMAL)) << "at rest";
        c.input(*this, button);
        EXPECT_EQ(captionRGB(button), rgb(c.expected)) << c.what;
        // Marks this case's button for removal, since the next case puts another one on the same
        // spot and sends its mouse input there.
        button->setObsolete(true);
    }
}

TEST_F(TextButtons, ACaptionKeepsItsOwnColourUntilTheStateFirstChanges)
{
    ButtonText* button =
        make<ButtonText>("{class = 'ButtonText', width = 100, height = 40, textColor = 'red', "
                         "label = {class = 'Label', text = 'Go', color0 = {r = 0, g = 1, b = 0}}}");
    ASSERT_NE(button->getLabel(), nullptr);
    // The label's own green wins at first although the button's text colour is red; making the
    // button does not recolour the caption.
    EXPECT_EQ(captionRGB(button), rgb(Color::GREEN));
    // Two real changes of state, ending in the one it began with: the caption goes to the disabled
    // colour and then to the button's red.
    button->setEnabled(false);
    button->setEnabled(true);
    EXPECT_EQ(captionRGB(button), rgb(Color::RED));
}

TEST_F(TextButtons, ALabelDescriptionReplacesTheCaptionCentredOnTheBox)
{
    struct Case
    {
        const char* anchor;
        float x, y;
    };
    // The caption sits in the button's anchor-shifted space: its centre on the box's centre.
    for (const Case& c :
         {Case{"topleft", 50.0f, 20.0f}, Case{"center", 0.0f, 0.0f}, Case{"bottomright", -50.0f, -20.0f}})
    {
        ButtonText* button =
            make<ButtonText>(std::string("{class = 'ButtonText', width = 100, height = 40, anchor = '") +
                             c.anchor + "', label = {class = 'Label', text = 'Old', alignH = 'right'}}");
        ASSERT_NE(button, nullptr);
        // Holds the old caption so that it can still be examined after the button has replaced it.
        SmartPtr<Label> old(button->getLabel());
        ASSERT_NE(old.get(), nullptr);
        EXPECT_EQ(old->getParent(), button);

        // Only the label is described here, so size and anchor stay as they were and the new
        // caption has to be placed from them.
        button->set(run("return {label = {class = 'Label', text = 'New'}}"));
        Label* caption = button->getLabel();
        ASSERT_NE(caption, nullptr);
        EXPECT_NE(caption, old.get());
        EXPECT_TRUE(old->isObsolete()) << "the old caption leaves at the next purge";
        EXPECT_FALSE(caption->isObsolete());
        EXPECT_EQ(caption->getParent(), button);
        EXPECT_EQ(button->getCaption().str(), "New");
        // The button sets alignment and anchor itself, whatever the description says; centring on
        // the box depends on both.
        EXPECT_EQ(caption->getAlignH(), Label::AlignCenter);
        EXPECT_EQ(caption->getAnchor().type, AnchorPoint::Center);
        EXPECT_FLOAT_EQ(caption->getX(), c.x) << c.anchor;
        EXPECT_FLOAT_EQ(caption->getY(), c.y) << c.anchor;
    }
}

TEST_F(TextButtons, ADescriptionThatMakesNoLabelKeepsTheCaption)
{
    ButtonText* button = makeButton();
    Label* caption = button->getLabel();
    // A Sprite is not a Label, so the replacement fails. The old caption must not be given up
    // before a new one exists, or the button would end up with none.
    button->set(run("return {label = {class = 'Sprite'}}"));
    EXPECT_EQ(button->getLabel(), caption);
    EXPECT_FALSE(caption->isObsolete());

    ButtonText* bare = make<ButtonText>("{class = 'ButtonText'}");
    EXPECT_EQ(bare->getLabel(), nullptr);
    // Without a label there is nowhere to keep the text, so it is dropped and getCaption returns
    // an empty string.
    bare->setCaption(UTF8String("ignored"));
    EXPECT_EQ(bare->getCaption().str(), "");
    bare->setEnabled(false);
    EXPECT_FALSE(bare->isEnabled()) << "state changes without a caption are harmless";
}

TEST_F(TextButtons, PropertyFileColoursDrawBoxAndLabel)
{
    // The colours are written in the different notations a file may use: "#" and "0x" for
    // hexadecimal, and plain decimal, where 255 is 0x0000FF and so blue.
    auto definition = node("BUTTON_PLAY", "ButtonText");
    value(definition, "width", "80");
    value(definition, "height", "20");
    value(definition, "textcolor", "#ff0000");
    value(definition, "highlightcolor", "0x00FF00");
    value(definition, "pressedcolor", "255");
    value(definition, "disabledcolor", "#102030");
    value(definition, "drawbox", "false");
    auto label = node("label", "Label");
    value(label, "text", "Play");
    definition->add(label);

    SmartPtr<FactoryNode> made = factory->createNode(definition);
    auto* button = dynamic_cast<ButtonText*>(made.get());
    ASSERT_NE(button, nullptr);
    root->addChild(button);
    EXPECT_FALSE(button->isDrawBox());
    ASSERT_NE(button->getLabel(), nullptr);
    EXPECT_EQ(button->getCaption().str(), "Play");
    // Centred on the box of 80 × 20: 80 / 2 = 40 and 20 / 2 = 10.
    EXPECT_FLOAT_EQ(button->getLabel()->getX(), 40.0f);
    EXPECT_FLOAT_EQ(button->getLabel()->getY(), 10.0f);

    // The steps act on one button and build on each other, so their order matters: the last one
    // sets pressed while over is still set, and that pair gives the pressed colour. The first
    // disables the button, so enabling it is a change that brings out the red.
    const std::vector<std::pair<std::function<void()>, Color>> steps = {
        {[&] { button->setEnabled(false); }, Color::fromColor32(0xFF102030u)},
        {[&] { button->setEnabled(true); }, Color::RED},
        {[&] { button->setStateFlag(Button::stateOver, true); }, Color::GREEN},
        {[&] { button->setStateFlag(Button::statePressed, true); }, Color::BLUE},
    };
    for (const auto& step : steps)
    {
        step.first();
        EXPECT_EQ(captionRGB(button), rgb(step.second));
    }
    // The file gives six digits and no alpha; the colour must stay opaque and not take a zero
    // alpha from the missing digits.
    EXPECT_FLOAT_EQ(button->getTextColor().alpha, 1.0f);
}

TEST_F(TextButtons, LuaColoursChangeOnlyRedGreenAndBlue)
{
    // Four notations, three of them with an alpha that must be ignored: a = 0.25 in the named
    // table, 0x80 at the top of the number, and 0.1 as the first element of the list, which leaves
    // 0.2, 0.3 and 0.4 as red, green and blue.
    ButtonText* button = makeButton(
        ", textColor = {r = 1, g = 0.5, b = 0, a = 0.25}, "
        "highlightColor = 0x80FFFF00, pressedColor = 'blue', disabledColor = {0.1, 0.2, 0.3, 0.4}, "
        "drawBox = false");
    EXPECT_EQ(rgb(button->getTextColor()), rgb(Color(1.0f, 0.5f, 0.0f)));
    EXPECT_FLOAT_EQ(button->getTextColor().alpha, 1.0f);
    // The packed value is stored beside the float channels and has to be renewed with them;
    // comparing the floats alone would miss a stale one.
    EXPECT_EQ(button->getTextColor().packed, Color(1.0f, 0.5f, 0.0f).packed);
    EXPECT_EQ(rgb(button->getHighlightColor()), rgb(Color::YELLOW));
    EXPECT_FLOAT_EQ(button->getHighlightColor().alpha, 1.0f);
    EXPECT_EQ(rgb(button->getPressedColor()), rgb(Color::BLUE));
    EXPECT_EQ(rgb(button->getDisabledColor()), rgb(Color(0.2f, 0.3f, 0.4f))) << "elements are alpha first";
    EXPECT_FALSE(button->isDrawBox());
    // A description's colours wait for the next change of state.
    EXPECT_EQ(captionRGB(button), rgb(Color::BLACK));
    // An unreadable colour leaves what was there.
    button->set(run("return {textColor = true}"));
    // A boolean is no colour, so the earlier value survives and is not replaced by black.
    EXPECT_EQ(rgb(button->getTextColor()), rgb(Color(1.0f, 0.5f, 0.0f)));
}

TEST_F(TextButtons, SetTextColorWhileHoveredKeepsTheHoverColour)
{
    ButtonText* button = makeButton();
    publish("button", button);
    move(50, 30);
    // The setter refreshes the caption with the colour of the current state, which is hover here;
    // red shows once the pointer has left.
    run("button:setTextColor('red')");
    EXPECT_EQ(captionRGB(button), rgb(HOVER));
    move(5, 5);
    EXPECT_EQ(captionRGB(button), rgb(Color::RED));
    // Drops the script's reference to the button before the fixture is torn down.
    run("button = nil");
}

TEST_F(TextButtons, LuaMethodsAndProperties)
{
    ButtonText* button = makeButton();
    publish("button", button);
    // One chunk goes through getters, setters and properties in turn and returns the results
    // joined by commas. The caption is read before it changes, hence "Play", and "Quit!" shows
    // that the property reads what setCaption wrote.
    const LuaVar result =
        run("local box = button:isDrawBox() ; button.drawBox = false ; "
            "local caption = button:getCaption() ; button:setCaption('Quit') ; button.caption = "
            "button.caption .. '!' ; "
            "button.textColor = {r = 0, g = 0, b = 1} ; button:setHighlightColor('green') ; "
            "button.pressedColor = 0xFFFF0000 ; button:setDisabledColor('grey') ; "
            "return tostring(box) .. ',' .. tostring(button.drawBox) .. ',' .. caption .. ',' .. "
            "button.label:getText() .. ',' .. tostring(button:getLabel() == button.label)");
    EXPECT_EQ(result.toString(), "true,false,Play,Quit!,true");
    EXPECT_EQ(rgb(button->getTextColor()), rgb(Color::BLUE));
    EXPECT_EQ(rgb(button->getHighlightColor()), rgb(Color::GREEN));
    EXPECT_EQ(rgb(button->getPressedColor()), rgb(Color::RED));
    EXPECT_EQ(rgb(button->getDisabledColor()), rgb(Color::GREY));
    // The button is at rest, so setting the normal colour recolours the caption without waiting
    // for a change of state, unlike colours given in a description.
    EXPECT_EQ(captionRGB(button), rgb(Color::BLUE)) << "a colour set from Lua shows at once";
    run("button = nil");
}

TEST_F(TextButtons, ResetAndSaveLeaveTheLookAlone)
{
    ButtonText* button = makeButton(", textColor = 'red', drawBox = false");
    Label* caption = button->getLabel();
    LuaVar saved = LuaVar::newTable(host.get());
    button->saveToLua(saved);
    // The look is not written to the saved table, so whoever restores a button has to get colours,
    // box and label from its description.
    EXPECT_TRUE(saved["textColor"].isNil());
    EXPECT_TRUE(saved["drawBox"].isNil());
    EXPECT_TRUE(saved["label"].isNil());
    button->reset();
    // The same label object must survive the reset, not merely one with equal text.
    EXPECT_EQ(button->getLabel(), caption);
    EXPECT_EQ(rgb(button->getTextColor()), rgb(Color::RED));
    EXPECT_FALSE(button->isDrawBox());
}

} // namespace
} // namespace dialogbuttons
