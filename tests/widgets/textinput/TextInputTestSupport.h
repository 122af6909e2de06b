#pragma once
// A text input in the widget fixture's headless scene, with the label class, a message bus and a
// fake desktop for key state and the clipboard. The font is monospaced: every character it shows
// (letters, digits, the hyphen, the full stop, the space, é, 中, 文, the bullet) is 10 wide, so the
// boundary before character i lies 10 i to the right of the label's origin.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/system/KeyCodes.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/textinput/LabelInput.h"
#include "platform/os/VirtualKeys.h"
#include "tests/core/system/FakeDesktop.h"
#include "tests/text/fonts/FontTestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

namespace textinputtest
{

using namespace Tovan2;

// Where the input stands on screen; its label sits at its origin.
constexpr float INPUT_X = 100.0f;
constexpr float INPUT_Y = 50.0f;

inline std::shared_ptr<BitmapFont> monoFont()
{
    std::string glyphs;
    const std::string plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.,";
    for (char c : plain)
        glyphs += fonttest::glyph(std::string(1, c), 10, 10, 20);
    for (const char* c : {"\xC3\xA9", "\xE4\xB8\xAD", "\xE6\x96\x87", "\xE2\x80\xA2"})
        glyphs += fonttest::glyph(c, 10, 10, 20);
    return fonttest::parseFont(fonttest::fontFile("spacewidth=\"10\"", glyphs));
}

class MessageLog : public iMessageListener
{
public:
    void onMessage(const Message& message) override { ids.push_back(message.getId()); }
    std::vector<int32_t> ids;
};

class TextInputTest : public widgettest::WidgetTest
{
public:
    void SetUp() override
    {
        WidgetTest::SetUp();
        if (HasFatalFailure())
            return;
        factory->addFactory("Label", Label::createFactory());
        context->desktop = &desktop;
        context->messageSender = &bus;
        bus.addListener(&messages);
        font = monoFont();
        ASSERT_NE(font, nullptr);
        input = makeInput();
    }

    void TearDown() override
    {
        input = nullptr;
        WidgetTest::TearDown();
    }

    // An input at (INPUT_X, INPUT_Y), 200 × 20, with a label of the test font at its origin.
    SmartPtr<LabelInput> makeInput()
    {
        SmartPtr<LabelInput> made(new LabelInput(INPUT_X, INPUT_Y, 200, 20));
        SmartPtr<Label> label(new Label(0, 0, 0, 0, Label::WrapAutoWidth, font));
        // Through a description, as scripts give it.
        pushLuaArgument(*host, static_cast<GameNode*>(label.get()));
        lua_setglobal(L, "newLabel");
        made->set(host->doString("return {label = newLabel}"));
        pushLuaArgument(*host, static_cast<GameNode*>(made.get()));
        lua_setglobal(L, "input");
        return made;
    }

    // The input with that text, focused, the cursor at the end.
    void start(const char* text)
    {
        input->setText(UTF8String(text));
        input->setFocused(true);
        input->moveCursor(input->getText().length(), false, true);
    }

    // Key messages carry the modifiers held, as the window makes them.
    KeyboardMessageData keyMessage(int engineKey, int32_t code) const
    {
        KeyboardMessageData data(KeyStroke(code, engineKey), false, KeyboardMessageData::LocationNone,
                                 engineKey);
        data.shift = shiftHeld;
        data.control = controlHeld;
        return data;
    }
    bool keyDown(int engineKey, int32_t code = 0)
    {
        KeyboardMessageData data = keyMessage(engineKey, code);
        return input->onKeyDown(&data);
    }
    bool keyUp(int engineKey, int32_t code = 0)
    {
        KeyboardMessageData data = keyMessage(engineKey, code);
        return input->onKeyUp(&data);
    }
    // A key pressed and released.
    void press(int engineKey)
    {
        keyDown(engineKey);
        keyUp(engineKey);
    }
    void typeChar(uint32_t c)
    {
        KeyboardMessageData data(KeyStroke(int32_t(c)), false, KeyboardMessageData::LocationNone, 0);
        input->onChar(&data);
    }
    void typeText(const char* utf8)
    {
        const UTF8String text(utf8);
        for (UTF8String::Iterator it(text); !it.atEnd(); ++it)
            typeChar(it.codepoint());
    }
    // Control with a letter, as the window reports it: the upper-case character code.
    void control(char letter)
    {
        controlHeld = true;
        keyDown(0, letter);
        keyUp(0, letter);
        controlHeld = false;
    }
    void holdShift(bool held) { shiftHeld = held; }

    // Mouse messages at x pixels right of the label's origin, in the middle of the line.
    MouseMessageData at(float localX, bool doubleClick = false) const
    {
        const int32_t buttons =
            MouseMessageData::ButtonLeft | (shiftHeld ? MouseMessageData::ModifierShift : 0);
        return MouseMessageData(PointF(INPUT_X + localX, INPUT_Y + 10.0f), buttons, doubleClick);
    }
    void mouseDown(float localX, bool doubleClick = false)
    {
        MouseMessageData data = at(localX, doubleClick);
        input->onMouseLeftDown(&data);
    }
    void mouseMove(float localX)
    {
        MouseMessageData data = at(localX);
        input->onMouseMove(&data);
    }
    void mouseUp(float localX)
    {
        MouseMessageData data = at(localX);
        input->onMouseLeftUp(&data);
    }

    // The selection as (start, end).
    std::pair<int, int> selection() const { return {input->getSelectionStart(), input->getSelectionEnd()}; }
    std::string text() const { return input->getText().str(); }
    std::string shown() const { return input->getLabel()->getText().str(); }

    LuaVar lua(const std::string& code) { return host->doString(code); }

    testsupport::FakeDesktop desktop;
    // The modifiers the next messages carry.
    bool shiftHeld = false;
    bool controlHeld = false;
    MessageSender bus;
    MessageLog messages;
    std::shared_ptr<BitmapFont> font;
    SmartPtr<LabelInput> input;
};

} // namespace textinputtest
