// Dialogs made and queried from Lua and from definitions: their settings, painters and sizes, the
// callbacks of show, close and hide, centring and the saved description.
#include "tests/scene/dialog/DialogFixture.h"

#include "engine/core/property/PropertyVector.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace dialogtest
{
namespace
{

// addFrameArt and kPainter belong together: the description names the pictures by section and
// name, so a test calls addFrameArt before it makes a dialog with kPainter.
class DialogDescription : public DialogTest
{
protected:
    // A painter description in the section "art" with 16-pixel corners and 8 × 6 edges.
    void addFrameArt()
    {
        // These sizes give the numbers expected below. Two corners take 32 pixels each way;
        // between them the width grows in steps of 8, the width of "edge", and the height in steps
        // of 5, the height of "side". A request for 100 × 40 becomes 32 + 9 × 8 = 104 by 32 + 2 ×
        // 5 = 42.
        addPicture("corner", 16, 16, solid(0xFF202020u));
        addPicture("edge", 8, 6, solid(0xFF404040u));
        addPicture("side", 4, 5, solid(0xFF606060u));
    }
    // The nine images are listed row by row, from the top left corner to the bottom right one.
    static constexpr const char* kPainter =
        "{class = 'DialogPainter', section = 'art', images = {'corner', 'edge', "
        "'corner', 'side', '', 'side', 'corner', 'edge', 'corner'}}";
};

TEST_F(DialogDescription, ScriptsCreateAndQueryDialogs)
{
    run("d = root:newChild{class = 'Dialog', x = 4, y = 5, autoCenter = true, autoEnlarge = false,"
        " software = false, minWidth = 90, minHeight = 30}");
    EXPECT_EQ(run("return tostring(d:isAutoCenter()) .. ' ' .. tostring(d:isAutoEnlarge()) .. ' ' .."
                  " tostring(d:useSoftwarePainting()) .. ' ' .. tostring(d:isMovable())")
                  .toString(),
              "true false false true");
    // There is no painter to round the request, so the minimum size becomes the size unchanged.
    EXPECT_EQ(run("return d:getMinWidth() .. 'x' .. d:getMinHeight() .. ' ' .. d:getWidth() .. 'x' .. "
                  "d:getHeight()")
                  .toString(),
              "90x30 90x30");
    // Properties read and write the same settings.
    run("d.movable = false; d.autoCenter = false; d.useSoftwarePainting = true; d.minWidth = 120");
    // The setting is written as useSoftwarePainting above and read as softwarePainting here; both
    // names reach the same value. The new minWidth also shows at once in the width.
    EXPECT_EQ(run("return tostring(d.movable) .. ' ' .. tostring(d.autoCenter) .. ' ' .."
                  " tostring(d.softwarePainting) .. ' ' .. d.minWidth .. ' ' .. d:getWidth()")
                  .toString(),
              "false false true 120 120");
    // Turns each of the four settings to the opposite of its last value, so the native getters
    // below cannot pass on leftovers.
    run("d:setMovable(true); d:setAutoEnlarge(true); d:setUseSoftwarePainting(false); d:setAutoCenter(true)");
    auto* dialog = dynamic_cast<Dialog*>(run("return d").toInterface());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isMovable());
    EXPECT_TRUE(dialog->isAutoEnlarge());
    EXPECT_FALSE(dialog->getUseSoftwarePainting());
    EXPECT_TRUE(dialog->isAutoCenter());
    EXPECT_TRUE(run("return getClass('Dialog').__base == getClass('Sprite')").toBool());
    // A method of the class called on something else does nothing.
    EXPECT_TRUE(run("getClass('Dialog').setMovable(root, false); return d:isMovable()").toBool());
    // TearDown clears only the globals root and dialog, so a test that makes others drops them
    // itself.
    run("d = nil");
}

TEST_F(DialogDescription, DefaultsAndReset)
{
    Dialog* dialog = newDialog("{class = 'Dialog'}");
    ASSERT_NE(dialog, nullptr);
    // A dialog fresh from the factory and one after reset() differ: the first is modal with its
    // children's input off, the second is not modal and has that input on. A minimum of -1 means
    // that no size was asked for.
    EXPECT_TRUE(dialog->isSelfInputActive());
    EXPECT_FALSE(dialog->isChildrenInputActive());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->getMinWidth(), -1.0f);
    EXPECT_EQ(dialog->getCoverColor().packed, 0u);

    dialog->set(run("return {coverColor = 'red', minWidth = 50, autoCenter = true,"
                    " painter = {class = 'DialogPainter'}}"));
    dialog->setMovable(false);
    dialog->reset();
    EXPECT_TRUE(dialog->isSelfInputActive());
    EXPECT_TRUE(dialog->isChildrenInputActive());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->isMovable());
    EXPECT_FALSE(dialog->isAutoCenter());
    EXPECT_EQ(dialog->getMinWidth(), -1.0f);
    EXPECT_EQ(dialog->getCoverColor().packed, 0u);
    EXPECT_EQ(dialog->getPainter(), nullptr);
}

// The value is Lua source pasted behind "coverColor = ", so a colour name carries its own quotes.
// The expected colour is packed with alpha in the highest byte, then red, green and blue.
struct CoverCase
{
    const char* name;
    const char* value;
    uint32_t packed;
};

// GoogleTest finds this overload through the struct's namespace and prints the case name instead
// of the raw bytes of the parameter.
void PrintTo(const CoverCase& c, std::ostream* os)
{
    *os << c.name;
}

class DialogCover : public DialogTest, public ::testing::WithParamInterface<CoverCase>
{
};

TEST_P(DialogCover, ReadsFromOpaqueWhite)
{
    const CoverCase& c = GetParam();
    Dialog* dialog = newDialog(std::string("{class = 'Dialog', coverColor = ") + c.value + "}");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getCoverColor().packed, c.packed);
}

// In the table case, alpha 0.5 becomes 0x80 and red becomes 0, while green and blue are not given
// and stay 0xFF from the white start: 0x8000FFFF. Values that give no colour end as 0, which is
// not the opaque white that reading starts from.
const CoverCase kCoverCases[] = {
    {"PackedNumber", "0x80102030", 0x80102030u},
    {"TableStartsWhite", "{a = 0.5, r = 0}", 0x8000FFFFu},
    {"ColourName", "'blue'", 0xFF0000FFu},
    {"UnknownNameIsNoCover", "'mauve'", 0u},
    {"BooleanIsNoCover", "true", 0u},
};

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, DialogCover, ::testing::ValuesIn(kCoverCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogDescription, SavedDescriptionHoldsWhatDiffers)
{
    Dialog* dialog = newDialog("{class = 'Dialog', autoCenter = true, autoEnlarge = false, software = false,"
                               " coverColor = {a = 0.5, r = 0, g = 0, b = 0}, modal = false}");
    ASSERT_NE(dialog, nullptr);
    LuaVar saved = host->newTable();
    dialog->saveToLua(saved);
    EXPECT_TRUE(LuaVar(saved["autoCenter"]).toBool());
    EXPECT_FALSE(LuaVar(saved["autoEnlarge"]).toBool());
    // The type is checked because a stored false has to be told apart from an absent key; the
    // value itself is checked on the copy below.
    EXPECT_TRUE(LuaVar(saved["software"]).isBoolean());
    // The description asked for modal = false, yet no key is saved for it.
    EXPECT_TRUE(LuaVar(saved["modal"]).isNil());
    EXPECT_FALSE(LuaVar(saved["childrenInputActive"]).toBool());

    // Read back, the description gives the same dialog.
    Dialog* copy = newDialog("nil");
    // A description that is nil makes no dialog, and newDialog passes that on as null.
    EXPECT_EQ(copy, nullptr);
    // newChild chooses the factory by this key, so the saved table needs it before it can be used
    // as a description.
    saved["class"] = "Dialog";
    // newDialog takes Lua source, not a LuaVar, so the table is made reachable by a global name.
    // lua_setglobal pops the pushed value and leaves the stack balanced.
    saved.push();
    lua_setglobal(L, "saved");
    copy = newDialog("saved");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isAutoCenter());
    EXPECT_FALSE(copy->isAutoEnlarge());
    EXPECT_FALSE(copy->getUseSoftwarePainting());
    EXPECT_EQ(copy->getCoverColor(), dialog->getCoverColor());
    EXPECT_FALSE(copy->isChildrenInputActive());

    // A plain dialog saves none of these keys.
    LuaVar plain = host->newTable();
    newDialog("{class = 'Dialog'}")->saveToLua(plain);
    for (const char* key : {"autoCenter", "autoEnlarge", "software", "coverColor"})
        EXPECT_TRUE(LuaVar(plain[key]).isNil()) << key;
    run("saved = nil");
}

TEST_F(DialogDescription, ShowCloseAndHideRunCallbacksThenHooks)
{
    std::string log;
    auto* dialog = new RecordingDialog(&sceneManager, log);
    root->addChild(dialog);
    publish("dialog", dialog);
    run("events = {}");
    // onHide is deliberately not callable: hiding must pass over it and still run the native hook.
    // The onShow callback compares self with the published global to prove that it gets the
    // dialog's own table.
    dialog->set(
        run("return {onShow = function(self) table.insert(events, 'show ' .. tostring(self == dialog)) end,"
            " onClose = function(self) table.insert(events, 'close') end,"
            " onHide = 'not a function'}"));
    dialog->show();
    dialog->close();
    dialog->hide();
    // Only the two callable fields left an entry, although the dialog was hidden twice.
    EXPECT_EQ(run("return table.concat(events, '; ')").toString(), "show true; close");
    // Closed, it leaves the screen (hidden) after its close hooks.
    EXPECT_EQ(log, "shown; closed; hidden; hidden");
    // Callbacks are looked up each time: a later one is used.
    run("dialog.onHide = function(self) table.insert(events, 'hide') end");
    dialog->hide();
    EXPECT_EQ(run("return events[3]").toString(), "hide");
}

// The window size and the dialog size go in; x and y are the place expected after show().
struct CentreCase
{
    const char* name;
    int viewWidth, viewHeight;
    float width, height;
    float x, y;
};

void PrintTo(const CentreCase& c, std::ostream* os)
{
    *os << c.name;
}

class DialogCentre : public DialogTest, public ::testing::WithParamInterface<CentreCase>
{
};

TEST_P(DialogCentre, ShowPlacesTheDialogInTheMiddle)
{
    // The view size is set in the context before show(), since that is when the place is worked
    // out. The description's x = 7 and y = 9 remain only if no centring takes place.
    const CentreCase& c = GetParam();
    context->viewWidth = c.viewWidth;
    context->viewHeight = c.viewHeight;
    Dialog* dialog = newDialog("{class = 'Dialog', x = 7, y = 9, autoCenter = true}");
    ASSERT_NE(dialog, nullptr);
    dialog->setSize(c.width, c.height);
    dialog->show();
    EXPECT_FLOAT_EQ(dialog->getX(), c.x);
    EXPECT_FLOAT_EQ(dialog->getY(), c.y);
}

// The place is half the difference, rounded down: (1024 - 301) / 2 = 361.5 gives 361. For the
// larger dialog (800 - 1001) / 2 = -100.5 gives -101, where cutting off the fraction would give
// -100. A window of size 0 skips the centring, which would otherwise move the dialog to -50, -50.
const CentreCase kCentreCases[] = {
    {"OddSizeRoundsDown", 1024, 768, 301, 200, 361, 284},
    {"LargerThanTheWindow", 800, 600, 1001, 700, -101, -50},
    {"NoWindowLeavesThePlace", 0, 0, 100, 100, 7, 9},
};

INSTANTIATE_TEST_SUITE_P(Cases, DialogCentre, ::testing::ValuesIn(kCentreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogDescription, BackgroundFromAnySectionOrFromTheDefinition)
{
    addPicture("back", 12, 7, solid(0xFF112233u));
    Dialog* dialog = newDialog("{class = 'Dialog', background = 'back'}");
    ASSERT_NE(dialog, nullptr);
    // Creation only notes the name; the picture is fetched by show(), and the dialog then takes
    // its size.
    EXPECT_EQ(dialog->getImage(), nullptr);
    dialog->show();
    ASSERT_NE(dialog->getImage(), nullptr);
    EXPECT_FLOAT_EQ(dialog->getWidth(), 12);

    // A definition needs both the image and its section.
    auto definition = node("dialog", "Dialog");
    value(definition, "background", "back");
    SmartPtr<FactoryNode> made = factory->createNode(definition);
    auto* fromProperties = dynamic_cast<Dialog*>(made.get());
    ASSERT_NE(fromProperties, nullptr);
    fromProperties->show();
    EXPECT_EQ(fromProperties->getImage(), nullptr);
    // The section is added to the node after the dialog was made from it. The second show() finds
    // the image because the dialog shares the definition and reads it again, instead of keeping a
    // copy from creation.
    value(definition, "section", "art");
    fromProperties->show();
    ASSERT_NE(fromProperties->getImage(), nullptr);
    EXPECT_FLOAT_EQ(fromProperties->getHeight(), 7);
}

TEST_F(DialogDescription, PainterFromATableAnObjectOrADefinition)
{
    addFrameArt();
    // A table made by the object factory; the requested size is rounded up by the painter.
    Dialog* dialog = newDialog(std::string("{class = 'Dialog', minWidth = 100, minHeight = 40, painter = ") +
                               kPainter + "}");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getPainter(), nullptr);
    // The painter came after minWidth in the description, but the size is applied after it.
    EXPECT_FLOAT_EQ(dialog->getWidth(), 104);
    EXPECT_FLOAT_EQ(dialog->getHeight(), 42);
    EXPECT_FLOAT_EQ(dialog->getMinWidth(), 100);

    // The same painter object handed over.
    std::shared_ptr<AbstractPainter> painter = dialog->getPainter();
    Dialog* second = newDialog("{class = 'Dialog'}");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getPainter(), nullptr);
    // Puts the painter's own Lua table into a global, so the description can carry the object
    // itself. The second dialog must then share this very painter and not build a new one.
    painter->getLuaTable().push();
    lua_setglobal(L, "painter");
    second->set(run("return {painter = painter}"));
    EXPECT_EQ(second->getPainter(), painter);
    // A description without "painter" keeps it; a value that is no painter removes it.
    second->set(run("return {x = 3}"));
    EXPECT_EQ(second->getPainter(), painter);
    second->set(run("return {painter = 42}"));
    EXPECT_EQ(second->getPainter(), nullptr);

    // A name looks the definition up.
    auto definition = node("frame", "DialogPainter");
    value(definition, "section", "art");
    auto images = definition->addVector("images");
    for (const char* name : {"corner", "edge", "corner", "side", "", "side", "corner", "edge", "corner"})
        images->add(std::make_shared<PropertyValue>("", "String", name));
    context->definitions["frame"] = definition;
    second->set(run("return {painter = 'frame', minWidth = 33}"));
    ASSERT_NE(second->getPainter(), nullptr);
    // 33 is one pixel more than the two corners, so a whole edge of 8 is added: 40.
    EXPECT_FLOAT_EQ(second->getWidth(), 40);
    // A name without a definition counts as no painter and removes the one in place, just as the
    // number did.
    second->set(run("return {painter = 'missing'}"));
    EXPECT_EQ(second->getPainter(), nullptr);
    run("painter = nil");
}

TEST_F(DialogDescription, SizesGoThroughThePainterOnlyWhenAsked)
{
    addFrameArt();
    Dialog* dialog = newDialog(std::string("{class = 'Dialog', painter = ") + kPainter + "}");
    ASSERT_NE(dialog, nullptr);
    dialog->setWidth(100);
    EXPECT_FLOAT_EQ(dialog->getWidth(), 104);
    // The same request again does nothing, even when the sprite's size was changed since.
    dialog->setSize(50, 50);
    // The dialog compares with the last requested width, still 100, and not with its present width
    // of 50, so nothing is applied.
    dialog->setWidth(100);
    EXPECT_FLOAT_EQ(dialog->getWidth(), 50);
    // Without autoEnlarge the request is the size. Switching it back applies the sprite's current
    // size as it is; the next request is fitted again.
    dialog->setAutoEnlarge(false);
    dialog->setWidth(61);
    EXPECT_FLOAT_EQ(dialog->getWidth(), 61);
    // The current width of 61 becomes the new request without being fitted, although the painter
    // would make 64 of it.
    dialog->setAutoEnlarge(true);
    EXPECT_FLOAT_EQ(dialog->getMinWidth(), 61);
    EXPECT_FLOAT_EQ(dialog->getWidth(), 61);
    dialog->setWidth(62);
    // A request that differs from 61 is fitted: 62 leaves 30 between the corners, four edges make
    // 32, so 64.
    EXPECT_FLOAT_EQ(dialog->getWidth(), 64);
}

TEST_F(DialogDescription, DefinitionsWithPainterAndMinimumSize)
{
    addFrameArt();
    auto definition = node("dialog", "Dialog");
    // Definitions write their keys in lower case and their values as text, unlike the Lua
    // descriptions above.
    value(definition, "width", "10");
    value(definition, "movable", "false");
    value(definition, "autocenter", "true");
    value(definition, "software", "false");
    SmartPtr<FactoryNode> plain = factory->createNode(definition);
    auto* dialog = dynamic_cast<Dialog*>(plain.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isMovable());
    EXPECT_TRUE(dialog->isAutoCenter());
    EXPECT_FALSE(dialog->getUseSoftwarePainting());
    // Without a painter the requested size is the sprite's.
    EXPECT_FLOAT_EQ(dialog->getMinWidth(), 10);
    // Only the width was given. The height's minimum is then 0, not the -1 of a dialog that was
    // asked for no size.
    EXPECT_FLOAT_EQ(dialog->getMinHeight(), 0);
    EXPECT_EQ(dialog->getDefinition().get(), definition.get());

    // An inner "painter" node, and the minimum size through it.
    auto painted = node("dialog", "Dialog");
    // The inner node is found by its name "painter" and its type picks the class. The minimum
    // sizes must be applied after it has been read, or they would stay at 100 × 40.
    auto painter = node("painter", "DialogPainter");
    value(painter, "section", "art");
    auto images = painter->addVector("images");
    for (const char* name : {"corner", "edge", "corner", "side", "", "side", "corner", "edge", "corner"})
        images->add(std::make_shared<PropertyValue>("", "String", name));
    painted->add(painter);
    value(painted, "minwidth", "100");
    value(painted, "minheight", "40");
    SmartPtr<FactoryNode> made = factory->createNode(painted);
    auto* withPainter = dynamic_cast<Dialog*>(made.get());
    ASSERT_NE(withPainter, nullptr);
    ASSERT_NE(withPainter->getPainter(), nullptr);
    EXPECT_FLOAT_EQ(withPainter->getWidth(), 104);
    EXPECT_FLOAT_EQ(withPainter->getHeight(), 42);

    // "painterid" names a definition; a missing minimum keeps the size asked for before.
    context->definitions["frame"] = painter;
    auto byName = node("dialog", "Dialog");
    value(byName, "painterid", "frame");
    value(byName, "minwidth", "70");
    // Loads into the existing dialog, whose last request was 100 × 40. The new width of 70 leaves
    // 38 between the corners, five edges make 40, so 72.
    withPainter->loadFromProperties(byName.get());
    EXPECT_FLOAT_EQ(withPainter->getWidth(), 72);
    EXPECT_FLOAT_EQ(withPainter->getMinHeight(), 40);
}

TEST_F(DialogDescription, RemovalGoesThroughTheCurrentScene)
{
    Dialog* dialog = newDialog("{class = 'Dialog'}");
    ASSERT_NE(dialog, nullptr);
    dialog->removeFromScene();
    // Stops the test here on failure, as the next line reads the first element.
    ASSERT_EQ(scene.removed.size(), 1u);
    EXPECT_EQ(scene.removed[0], dialog);
    // Without a current scene there is nobody to tell, so the call does nothing and the record
    // stays at one entry.
    sceneManager.current = nullptr;
    dialog->removeFromScene();
    EXPECT_EQ(scene.removed.size(), 1u);
    // This dialog has no scene manager at all; the call must get through without using one.
    Dialog orphan(nullptr);
    orphan.removeFromScene();
}

} // namespace
} // namespace dialogtest
