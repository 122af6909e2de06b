// Text inputs made by the object factory from Lua descriptions and property nodes, the Lua class
// "LabelInput", and how the keys of a description act in their order.
#include "engine/core/property/PropertyStore.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/scene/sprite/LuaImagePointers.h"
#include "tests/widgets/textinput/TextInputTestSupport.h"

namespace
{

using namespace textinputtest;

// Builds text inputs by both routes of the object factory, a Lua table and a property node, and
// checks the settings that arrive. fromLua() and fromProperties() each yield null when the result
// is no LabelInput, so their callers assert before using it. The other tests apply partial tables
// to the fixture's own input with set(), where the order of keys and the type of a value decide
// what changes. Property keys are lower case and partly named differently from the Lua ones.
class TextInputDescription : public TextInputTest
{
protected:
    SmartPtr<LabelInput> fromLua(const std::string& description)
    {
        // The local pointer keeps the node alive until the returned one holds its own reference; a
        // failed cast returns null and the node goes with the local.
        SmartPtr<FactoryNode> node = factory->createFromLua(lua("return " + description));
        return SmartPtr<LabelInput>(dynamic_cast<LabelInput*>(node.get()));
    }

    SmartPtr<LabelInput> fromProperties(const std::string& xml)
    {
        PropertyStore store;
        if (!store.parseText("<root>" + xml + "</root>"))
            return nullptr;
        // The lookup goes by id, so the XML passed in has to carry id="input".
        SmartPtr<FactoryNode> node = factory->createNode(store.getNode("input"));
        return SmartPtr<LabelInput>(dynamic_cast<LabelInput*>(node.get()));
    }
};

TEST_F(TextInputDescription, ALuaDescriptionBuildsTheInputWithItsLabelAndSettings)
{
    SmartPtr<LabelInput> made = fromLua(
        "{class = 'LabelInput', x = 5, width = 120, height = 20, label = {class = 'Label', x = 3}, "
        "caption = {class = 'Label', text = 'Name'}, filter = 'abc', text = 'abcxyz', maxLength = 4, "
        "maxWidth = 80, leftOffset = 1, rightOffset = 2, topOffset = 3, bottomOffset = 4, cursorX = 1.5, "
        "selectionColor = {r = 0, g = 1, b = 0}, selectionAlpha = 0.25, borderColor = 'red', "
        "durationOn = 300, durationOff = 100, modal = true}");
    ASSERT_NE(made.get(), nullptr);
    EXPECT_FLOAT_EQ(made->getX(), 5.0f);
    ASSERT_NE(made->getLabel(), nullptr);
    EXPECT_EQ(made->getLabel()->getParent(), made.get());
    EXPECT_FLOAT_EQ(made->getLabel()->getX(), 3.0f);
    ASSERT_NE(made->getCaption(), nullptr);
    EXPECT_EQ(made->getCaption()->getText().str(), "Name");
    // Neither the filter 'abc' nor the maxLength of 4 shortens the six characters that are already
    // stored.
    EXPECT_EQ(made->getText().str(), "abcxyz") << "the filter came after the text";
    EXPECT_EQ(made->getMaxLength(), 4);
    EXPECT_EQ(made->getMaxWidth(), 80);
    EXPECT_FLOAT_EQ(made->getCursorX(), 1.5f);
    // The colour table has no alpha; selectionAlpha supplies the 0.25.
    EXPECT_EQ(made->getSelectionColor(), Color(0.0f, 1.0f, 0.0f, 0.25f));
    EXPECT_EQ(made->getBorderColor(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(made->getDurationOn(), 300);
    EXPECT_EQ(made->getDurationOff(), 100);
    EXPECT_TRUE(made->isModal());
    // Pushed as a plain GameNode, yet Lua must see the class of the object itself, with Sprite as
    // its base.
    pushLuaArgument(*host, static_cast<GameNode*>(made.get()));
    lua_setglobal(L, "made");
    EXPECT_EQ(lua("return made.classname .. ' ' .. made.__base.classname").toString(), "LabelInput Sprite");
}

TEST_F(TextInputDescription, TheTextComesBeforeThePasswordSoTheLabelShowsItUntilTheNextEdit)
{
    // The order in the table does not matter here: the text is applied first, and turning the
    // password on does not redraw the label.
    input->set(lua("return {text = 'ab', password = true}"));
    EXPECT_EQ(shown(), "ab");
    input->setFocused(true);
    input->moveCursor(2, false, true);
    // The edit rebuilds the label from all three characters, so the two shown plainly before are
    // masked as well.
    typeChar('c');
    EXPECT_EQ(shown(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    input->set(lua("return {passwordMask = '-'}"));
    // A new mask also shows with the next text: four characters, four dashes.
    input->setText("abcd");
    EXPECT_EQ(shown(), "----");
}

TEST_F(TextInputDescription, ValuesOfAnotherTypeChangeNothing)
{
    input->set(lua("return {text = 'abc', maxLength = 7, cursorX = 2}"));
    // Compared by address below, so a label rebuilt with equal settings would fail as well.
    Label* label = input->getLabel();
    // Each value has the wrong type for its key except durationOff, which is a number but needs
    // durationOn beside it.
    input->set(lua("return {text = 5, maxLength = 'long', cursorX = true, label = 'none', focused = 1, "
                   "password = 'yes', durationOff = 10, selectionColor = false}"));
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(input->getMaxLength(), 7);
    EXPECT_FLOAT_EQ(input->getCursorX(), 2.0f);
    EXPECT_EQ(input->getLabel(), label);
    EXPECT_FALSE(input->isFocused());
    EXPECT_FALSE(input->isPassword());
    EXPECT_EQ(input->getDurationOff(), 500) << "durationOff alone is ignored";
    EXPECT_EQ(input->getSelectionColor(), Color(1.0f, 0.0f, 1.0f, 0.5f));
}

TEST_F(TextInputDescription, ALabelDescriptionThatIsNoLabelLeavesNone)
{
    // Keeps the replaced label readable after the input has let it go.
    SmartPtr<Label> old(input->getLabel());
    input->set(lua("return {label = {class = 'Sprite'}}"));
    EXPECT_EQ(input->getLabel(), nullptr);
    EXPECT_TRUE(old->isObsolete());
    // Still usable: typing keeps the text, with only control characters refused.
    input->setFocused(true);
    typeText("a\x08"
             "b");
    EXPECT_EQ(text(), "ab");
    // There is no label to measure with, so a point 15 pixels in gives index 0, where the
    // fixture's 10 pixel characters would put it further along.
    EXPECT_EQ(input->characterIndexAt(INPUT_X + 15.0f, INPUT_Y), 0);
}

TEST_F(TextInputDescription, ACursorImageAddressFromLuaMakesTheCursor)
{
    auto image = std::make_shared<Image>(std::vector<std::shared_ptr<ImageFrame>>{
        std::make_shared<ImageFrame>(Point_t<float>(), Rectangle_t<int>(0, 0, 2, 20), nullptr)});
    LuaVar address = LuaImagePointers::toLua(host.get(), image);
    // A table written as text cannot hold the image, so it travels through a global that the table
    // names.
    pushLuaArgument(*host, address);
    lua_setglobal(L, "cursorPicture");
    input->set(lua("return {cursorImage = cursorPicture}"));
    ASSERT_NE(input->getCursorSprite(), nullptr);
    EXPECT_EQ(input->getCursorSprite()->getImage(), image);
    input->set(lua("return {cursorImage = 12}"));
    EXPECT_NE(input->getCursorSprite(), nullptr) << "a number is no image";
    input->set(lua("return {cursorImage = 'missing'}"));
    EXPECT_EQ(input->getCursorSprite(), nullptr) << "a name that names no image removes the cursor";
}

TEST_F(TextInputDescription, APropertyNodeBuildsTheInputWithItsOwnKeys)
{
    // Numbers may be hexadecimal with 0x or #: "0x10" is 16 and "#40" is 64. The ids of the two
    // child labels decide which becomes the label and which the caption.
    SmartPtr<LabelInput> made = fromProperties(
        "<LabelInput id=\"input\" width=\"150\" height=\"24\" maxlength=\"0x10\" text=\"a\xE2\x98\x83"
        "b\" "
        "cursorx=\"2.5\" maxwidth=\"#40\" selcolor=\"0x00FF00\" selalpha=\"0.75\" "
        "selbordercolor=\"0xFF0000\" "
        "leftoffset=\"1\" durationon=\"250\">"
        "<Label id=\"label\" x=\"4\"/><Label id=\"caption\" text=\"Name\"/></LabelInput>");
    ASSERT_NE(made.get(), nullptr);
    EXPECT_FLOAT_EQ(made->getWidth(), 150.0f);
    EXPECT_EQ(made->getMaxLength(), 16);
    EXPECT_EQ(made->getMaxWidth(), 64);
    EXPECT_EQ(made->getText().str(), "a\xE2\x98\x83"
                                     "b")
        << "stored as given";
    EXPECT_FLOAT_EQ(made->getCursorX(), 2.5f);
    // The six digits give green without an alpha; selalpha adds the 0.75.
    EXPECT_EQ(made->getSelectionColor(), Color(0.0f, 1.0f, 0.0f, 0.75f));
    EXPECT_EQ(made->getBorderColor(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(made->getDurationOn(), 250);
    // durationon alone sets both times, as durationOn does in a Lua table.
    EXPECT_EQ(made->getDurationOff(), 250);
    ASSERT_NE(made->getLabel(), nullptr);
    EXPECT_EQ(made->getLabel()->getParent(), made.get());
    EXPECT_EQ(made->getLabel()->getText().str(), "a\xE2\x98\x83"
                                                 "b");
    ASSERT_NE(made->getCaption(), nullptr);
    EXPECT_EQ(made->getCaption()->getText().str(), "Name");
}

} // namespace
