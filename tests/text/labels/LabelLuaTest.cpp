// The Lua class "Label" over the real "engine/core.lua": labels made by the object factory from a
// description, and the methods and properties scripts use.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/labels/Label.h"
#include "tests/support/CoreLuaScript.h"
#include "tests/support/TestEngineContext.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>

namespace
{

using namespace Tovan2;

class LabelLua : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the core script runs; the last argument makes it replace a value the
        // environment already had.
        setenv("LARKSPUR_HEADLESS", "1", 1);
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with a null factory and label.
        ASSERT_TRUE(testsupport::runCoreLuaScript(host));
        factory = std::make_unique<ObjectFactory>(&host);
        factory->addFactory("GameNode", GameNode::createFactory());
        factory->addFactory("Sprite", Sprite::createFactory());
        factory->addFactory("Label", Label::createFactory());
        context.luaState = &host;
        context.objectFactory = factory.get();
        context.textLookup = [](const std::string& id, std::string& out)
        {
            out = id == "HELLO" ? "hello" : "";
            return true;
        };
    }

    void TearDown() override
    {
        EXPECT_EQ(lua_gettop(host.getInterpreter()), 0) << "Lua stack not restored";
        // The label goes before the factory that made it, and both go before the Lua state, which
        // is destroyed last as the first member declared.
        label = nullptr;
        factory.reset();
    }

    // A label made by the factory from the description, exposed as the global "label".
    void make(const std::string& description)
    {
        LuaVar table = host.doString("return " + description);
        label = SmartPtr<Label>(dynamic_cast<Label*>(factory->createFromLua(table).get()));
        ASSERT_NE(label.get(), nullptr);
        pushLuaArgument(host, static_cast<GameNode*>(label.get()));
        // Pops the value just pushed, which keeps the stack empty for the check in TearDown.
        lua_setglobal(host.getInterpreter(), "label");
    }

    LuaState host;
    testsupport::TestEngineContext context;
    std::unique_ptr<ObjectFactory> factory;
    SmartPtr<Label> label;
};

TEST_F(LabelLua, ADescriptionSetsTheLabelsFields)
{
    // The four backslashes reach Lua as two and the label as one before the "n"; the label then
    // turns the pair into a line feed.
    make("{class = 'Label', text = 'a\\\\nb', wrapStyle = 'truncate', align = 'right', maxWidth = 40, "
         "lineHeight = 12, autoFitHeight = false, charSpacing = 2, padStyle = 'none'}");
    EXPECT_EQ(label->getText().str(), "a\nb");
    EXPECT_EQ(label->getWrapStyle(), Label::WrapTruncate);
    EXPECT_EQ(label->getAlignH(), Label::AlignRight);
    EXPECT_FLOAT_EQ(label->getMaxWidth(), 40.0f);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 12.0f);
    EXPECT_FALSE(label->isAutoFitHeight());
    EXPECT_FLOAT_EQ(label->getCharSpacing(), 2.0f);
    EXPECT_EQ(label->getPadStyle(), Label::PadNone);
}

// A description keeps the default for a name it does not know, unlike loading from properties,
// which stores -1.
TEST_F(LabelLua, UnknownNamesInADescriptionAreIgnored)
{
    make("{class = 'Label', wrapStyle = 'zigzag', align = 'middle', padStyle = 'wide'}");
    EXPECT_EQ(label->getWrapStyle(), Label::WrapAutoWidth);
    EXPECT_EQ(label->getAlignH(), Label::AlignLeft);
    EXPECT_EQ(label->getPadStyle(), Label::PadOffset);
}

TEST_F(LabelLua, MethodsAndProperties)
{
    make("{class = 'Label'}");
    // The number 12 is accepted as text, and 'wordwrap' reads back as 1. Setting -1 changes
    // nothing, so the style is still 1 at the end. The lookup answers 'MISSING' with true and an
    // empty text, and the label keeps "hello" rather than going blank.
    LuaVar result =
        host.doString("label:setText(12) ; local a = label:getText() ; label.text = 'x' ; "
                      "label:setWrapStyle('wordwrap') ; local w = label.wrapStyle ; "
                      "label:setWrapStyle(-1) ; label.maxWidth = 30 ; label:setTextID('HELLO') ; "
                      "local h = label.text ; label:setTextID('MISSING') ; "
                      "return a .. ',' .. w .. ',' .. label.wrapStyle .. ',' .. h .. ',' .. label.text");
    EXPECT_EQ(result.toString(), "12,1,1,hello,hello");
    EXPECT_FLOAT_EQ(label->getMaxWidth(), 30.0f);
}

} // namespace
