// The game's menus as the data folder describes them: every dialog has the widgets its class needs,
// of the right kinds, lies on the screen, names only pictures and texts that exist, and its captions
// fit their buttons; the question box grows to its panel, a notice says OK, and the first player's
// OK stands under the name field.
#include "tests/game/shell/dialogs/GameMenusTest.h"

#include "engine/core/system/LogCapture.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/shell/dialogs/DialogYesNo.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/game/InstalledProfiles.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace gamemenus;

// The widget classes a menu's child can be asked to be. Node accepts whatever is there, for
// children that only group others.
enum class Kind
{
    Button,
    Switch,
    Slider,
    Sprite,
    Label,
    LabelInput,
    Node
};

// A dynamic_cast also accepts derived classes, so Sprite is a loose demand: buttons and labels
// pass it too. A null node fails for every kind, which lets callers pass the result of findChild
// unchecked.
bool isKind(Tovan2::GameNode* node, Kind kind)
{
    switch (kind)
    {
    case Kind::Button:
        return dynamic_cast<Tovan2::Button*>(node) != nullptr;
    case Kind::Switch:
        return dynamic_cast<Tovan2::Switch*>(node) != nullptr;
    case Kind::Slider:
        return dynamic_cast<Tovan2::Slider*>(node) != nullptr;
    case Kind::Sprite:
        return dynamic_cast<Tovan2::Sprite*>(node) != nullptr;
    case Kind::Label:
        return dynamic_cast<Tovan2::Label*>(node) != nullptr;
    case Kind::LabelInput:
        return dynamic_cast<Tovan2::LabelInput*>(node) != nullptr;
    case Kind::Node:
        return node != nullptr;
    }
    // Reached only by a value outside the enumeration; the switch has no default.
    return false;
}

// One widget a dialog must contain, by its name in the description.
struct Child
{
    const char* name;
    Kind kind;
};

// A menu by the name it is opened with, a test for its native class, and the children that class
// is expected to have.
struct Menu
{
    const char* name;
    // Type-erased, so that checks for unrelated dialog classes fit in one table.
    std::function<bool(Tovan2::Dialog*)> ofItsClass;
    std::vector<Child> children;
};

// Gives each dialog class a plain function that the table can hold. It is false for a null dialog.
template <class T> bool is(Tovan2::Dialog* dialog)
{
    return dynamic_cast<T*>(dialog) != nullptr;
}

// The table several tests walk, built on the first call and shared from then on. A new menu added
// here is also covered by the picture, text and caption tests.
const std::vector<Menu>& menus()
{
    static const std::vector<Menu> all = {
        {"DIALOG_MENU",
         is<DialogMenu>,
         {{"BUTTON_RESUME", Kind::Button},
          {"BUTTON_RESTART", Kind::Button},
          {"BUTTON_STOP", Kind::Button},
          {"BUTTON_SETTINGS", Kind::Button},
          {"BUTTON_HELP", Kind::Button},
          {"BUTTON_QUIT", Kind::Button}}},
        {"DIALOG_SETTINGS",
         is<DialogSettings>,
         {{"SWITCH_FULLSCREEN", Kind::Switch},
          {"LABEL_FULLSCREEN", Kind::Sprite},
          {"SWITCH_SHOWHINTS", Kind::Switch},
          {"LABEL_SHOWHINTS", Kind::Sprite},
          {"SLIDER_MUSICVOL", Kind::Slider},
          {"YELLOW_BACK_1", Kind::Sprite},
          {"SLIDER_FXVOL", Kind::Slider},
          {"YELLOW_BACK_2", Kind::Sprite},
          {"D0", Kind::Switch},
          {"D1", Kind::Switch},
          {"D2", Kind::Switch},
          {"LABEL_D0", Kind::Sprite},
          {"LABEL_D1", Kind::Sprite},
          {"LABEL_D2", Kind::Sprite},
          {"BUTTON_CREDITS", Kind::Button},
          {"BUTTON_OK", Kind::Button},
          {"BUTTON_CANCEL", Kind::Button}}},
        {"DIALOG_HELP",
         is<DialogHelp>,
         {{"BUTTON_PREV", Kind::Button},
          {"BUTTON_NEXT", Kind::Button},
          {"BUTTON_OK", Kind::Button},
          {"BACK_1", Kind::Sprite},
          {"BACK_2", Kind::Sprite}}},
        {"DIALOG_CREDITS",
         is<DialogCredits>,
         {{"VERSION", Kind::Label}, {"LABELS", Kind::Node}, {"BACK", Kind::Sprite}}},
        {"DIALOG_PLAYERSELECT",
         is<DialogPlayerSelect>,
         {{"BUTTON_ADD", Kind::Button},
          {"BUTTON_REMOVE", Kind::Button},
          {"BUTTON_OK", Kind::Button},
          {"BUTTON_PREV", Kind::Button},
          {"BUTTON_NEXT", Kind::Button},
          {"BORDER", Kind::Sprite}}},
        {"new_player",
         is<DialogNameInput>,
         {{"INPUT_NAME", Kind::LabelInput},
          {"BUTTON_OK", Kind::Button},
          {"BUTTON_CANCEL", Kind::Button},
          {"D0", Kind::Switch},
          {"D1", Kind::Switch},
          {"D2", Kind::Switch},
          {"DIFFICULTY", Kind::Label}}},
        {"yes_no",
         is<DialogYesNo>,
         {{"HEADER", Kind::Label},
          {"MESSAGE", Kind::Label},
          {"BUTTON_YES", Kind::Button},
          {"BUTTON_NO", Kind::Button}}},
    };
    return all;
}

// Every node below the node, depth first.
void forEachBelow(Tovan2::GameNode* node, const std::function<void(Tovan2::GameNode*)>& visit)
{
    // The sibling is read after the visit and the descent, so a visitor must not remove the node
    // it is given. The starting node itself is not visited.
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
    {
        visit(child);
        forEachBelow(child, visit);
    }
}

// Runs with the descriptions from the data folder loaded, so a failure here can come from a change
// in the data as well as in the code.
class GameMenus : public GameMenusTest
{
protected:
    void SetUp() override
    {
        GameMenusTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for before going on.
        if (HasFatalFailure())
            return;
        loadMenus();
    }
};

TEST_F(GameMenus, EveryMenuHasTheWidgetsOfItsClassAndLiesOnTheScreen)
{
    // With a profile in the list the name dialog keeps its Cancel button, which the table expects.
    // Without one that button is gone, as the test of the first player's OK shows.
    addPlayer("Ann", 3);
    for (const Menu& menu : menus())
    {
        SCOPED_TRACE(menu.name);
        Tovan2::Dialog* dialog = openMenu(menu.name);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(menu.ofItsClass(dialog));
        for (const Child& child : menu.children)
        {
            Tovan2::GameNode* found = dialog->findChild(child.name, true);
            // Checked without stopping, so one run reports all the missing or wrong widgets of a
            // menu.
            EXPECT_TRUE(isKind(found, child.kind))
                << child.name << (found ? " is of another kind" : " is missing");
        }
        // The whole box must lie inside the screen; touching an edge is allowed.
        EXPECT_GE(dialog->getX(), 0.0f);
        EXPECT_GE(dialog->getY(), 0.0f);
        EXPECT_LE(dialog->getX() + dialog->getWidth(), float(SCREEN_WIDTH));
        EXPECT_LE(dialog->getY() + dialog->getHeight(), float(SCREEN_HEIGHT));
        // Takes the menu away and lets a frame pass before the next one opens, so each is looked
        // at alone.
        scene->removeDialog(dialog);
        frame(16);
    }
}

TEST_F(GameMenus, ThePlayerListHasItsFiveRowsCentredOnThePanel)
{
    addPlayer("Ann");
    auto* dialog = dynamic_cast<DialogPlayerSelect*>(openMenu(DialogPlayerSelect::DIALOG_NAME));
    ASSERT_NE(dialog, nullptr);
    auto* border = dynamic_cast<Tovan2::Sprite*>(dialog->findChild("BORDER", true));
    ASSERT_NE(border, nullptr);
    for (int row = 0; row < DialogPlayerSelect::ROWS; ++row)
    {
        SCOPED_TRACE(row);
        Tovan2::Button* rowButton = dialog->getNameButton(row);
        ASSERT_NE(rowButton, nullptr);
        ASSERT_NE(dialog->getNameLabel(row), nullptr);
        // Compared in screen coordinates, because a row's own position is relative to its parent.
        EXPECT_FLOAT_EQ(screenCentreX(*rowButton), dialog->getX() + dialog->getWidth() / 2.0f);
        EXPECT_LE(screenTop(*rowButton) + rowButton->getHeight(), dialog->getY() + dialog->getHeight());
    }
    EXPECT_EQ(dialog->getNameLabel(0)->getText().str(), "Ann");
    // The frame stands around the current player's row.
    Tovan2::Button* first = dialog->getNameButton(0);
    EXPECT_FLOAT_EQ(screenCentreX(*border), screenCentreX(*first));
    // The frame must stick out above and below the row. Equal edges would fail, since the row
    // would then cover the frame's upper or lower side.
    EXPECT_LT(screenTop(*border), screenTop(*first));
    EXPECT_GT(screenTop(*border) + border->getHeight(), screenTop(*first) + first->getHeight());
}

// A list file of more than five profiles (the game adds no more than five, but the file may be
// edited by hand): the page buttons beside the rows reach every profile, forward and back, and
// each can be chosen from its row.
class PagedPlayerList : public GameMenus, public testing::WithParamInterface<int>
{
protected:
    // The folder and the environment variable are members, so they are set up before this runs.
    // The folder is checked first because the player list would otherwise be written to a place
    // that does not exist.
    void SetUp() override
    {
        ASSERT_TRUE(root.made()) << root.error();
        GameMenus::SetUp();
        context->gameId = "larkspur";
    }

    // The list file as a run of the game with those profiles leaves it, the first one current.
    void writeListFile(const std::vector<std::string>& names)
    {
        // A manager of its own writes the file, so the manager under test learns of the profiles
        // only by loading them.
        Tovan2::PlayerManager writer("test");
        gametest::InstalledProfiles installed(&writer);
        for (const std::string& name : names)
            ASSERT_TRUE(writer.addPlayer(std::make_shared<CarePlayer>(Tovan2::UTF8String(name))));
        writer.selectPlayer(names.front());
        writer.savePlayerList();
        // Saving may still be running when savePlayerList returns. Waiting makes sure the file is
        // complete before the test loads it.
        writer.waitForSaves();
    }

    std::vector<std::string> shownNames(DialogPlayerSelect& dialog) const
    {
        std::vector<std::string> names;
        // Rows without a profile are included as empty strings, so the result has one entry for
        // each row.
        for (int row = 0; row < DialogPlayerSelect::ROWS; ++row)
            names.push_back(dialog.getNameLabel(row)->getText().str());
        return names;
    }

    // A click on a page button as a player can make it: only while it is enabled and shown.
    void turn(Tovan2::Button* pageButton)
    {
        // The assertions leave only this helper, not the test that called it. A refused turn
        // therefore shows up again as wrong names in the caller.
        ASSERT_NE(pageButton, nullptr);
        ASSERT_TRUE(pageButton->isEnabled());
        ASSERT_TRUE(pageButton->isVisible());
        click(pageButton);
        frame(16);
    }

private:
    // Declared before dataHome, which takes its path. Members are destroyed in reverse, so the
    // variable's guard goes before the folder it points to.
    testsupport::TempFolder root{"paged-player-list"};
    testsupport::ScopedEnv dataHome{"LARKSPUR_DATA_HOME", root.path()};
};

// Walks forward through all pages choosing each profile from its row, then back to the first page
// comparing the names shown.
TEST_P(PagedPlayerList, ThePageButtonsReachEveryProfileForwardAndBack)
{
    const int count = GetParam();
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        names.push_back("Player " + std::to_string(i));
    writeListFile(names);
    players->loadPlayerList();
    // Also catches a list file that was not written in full, since a failed assertion in
    // writeListFile does not end the test.
    ASSERT_EQ(players->getPlayerCount(), count);
    auto* dialog = dynamic_cast<DialogPlayerSelect*>(openMenu(DialogPlayerSelect::DIALOG_NAME));
    ASSERT_NE(dialog, nullptr);
    Tovan2::Button* previous = button(dialog, "BUTTON_PREV");
    Tovan2::Button* next = button(dialog, "BUTTON_NEXT");
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    // Beside the rows, on the panel, clear of every row.
    for (Tovan2::Button* page : {previous, next})
    {
        EXPECT_GE(screenLeft(*page), dialog->getX());
        EXPECT_LE(screenLeft(*page) + page->getWidth(), dialog->getX() + dialog->getWidth());
        // The middle row stands for all of them. A page button may be on either side, but must not
        // overlap the row's width.
        const Tovan2::Button* row = dialog->getNameButton(2);
        const float rowLeft = screenLeft(*dialog->getNameButton(2));
        EXPECT_TRUE(screenLeft(*page) + page->getWidth() <= rowLeft ||
                    screenLeft(*page) >= rowLeft + row->getWidth());
    }
    // Rounds up: 7 profiles give 11 / 5 = 2 pages and 12 give 16 / 5 = 3.
    const int pages = (count + DialogPlayerSelect::ROWS - 1) / DialogPlayerSelect::ROWS;
    std::vector<std::string> reached;
    for (int page = 0; page < pages; ++page)
    {
        SCOPED_TRACE(page);
        // The dialog opens on the page of the current player. The file has the first profile
        // current, so page 0 is already showing.
        if (page > 0)
            turn(next);
        // At either end the button that would leave the list is off.
        EXPECT_EQ(previous->isEnabled(), page > 0);
        EXPECT_EQ(next->isEnabled(), page + 1 < pages);
        for (int row = 0; row < DialogPlayerSelect::ROWS; ++row)
        {
            const std::string shown = dialog->getNameLabel(row)->getText().str();
            // The last page is not full: both 7 and 12 profiles leave two names and three empty
            // rows there.
            if (shown.empty())
                continue;
            click(dialog->getNameButton(row));
            EXPECT_EQ(players->getCurrentPlayer()->getName().str(), shown);
            // The index is the row on the page shown, not the place in the whole list. Player 6 is
            // row 0 of the second page.
            EXPECT_EQ(dialog->getSelectedIndex(), row);
            reached.push_back(shown);
        }
    }
    // Compares order as well as content, so a profile that is skipped, repeated or on the wrong
    // page fails here.
    EXPECT_EQ(reached, names);
    // Back page by page to the first, each showing its five again.
    for (int page = pages - 2; page >= 0; --page)
    {
        SCOPED_TRACE(page);
        turn(previous);
        // Pages before the last are full, so the end of the range stays within the names. Page 1
        // expects Player 6 to Player 10.
        const std::vector<std::string> expected(names.begin() + page * DialogPlayerSelect::ROWS,
                                                names.begin() + (page + 1) * DialogPlayerSelect::ROWS);
        EXPECT_EQ(shownNames(*dialog), expected);
    }
    EXPECT_FALSE(previous->isEnabled());
    // Choosing must still work after paging back, not only on the way forward.
    click(dialog->getNameButton(0));
    EXPECT_EQ(players->getCurrentPlayer()->getName().str(), names.front());
}

// One list ends on its second page; the other has a middle page, where both buttons are on. The
// tests are named 7Profiles and 12Profiles.
INSTANTIATE_TEST_SUITE_P(Lists, PagedPlayerList, testing::Values(7, 12),
                         [](const testing::TestParamInfo<int>& info)
                         { return std::to_string(info.param) + "Profiles"; });

// The settings and the help open over the pause menu: no edge of the menu may show beside them.
TEST_F(GameMenus, TheDialogsTheMenuOpensCoverIt)
{
    // The menu stays open while each dialog is laid over it, and the two boxes are compared edge
    // by edge. Equal edges count as covered.
    addPlayer("Ann", 3);
    Tovan2::Dialog* menu = openMenu(DialogMenu::DIALOG_NAME);
    ASSERT_NE(menu, nullptr);
    for (const char* name : {DialogSettings::DIALOG_NAME, DialogHelp::DIALOG_NAME})
    {
        SCOPED_TRACE(name);
        Tovan2::Dialog* over = openMenu(name);
        ASSERT_NE(over, nullptr);
        EXPECT_LE(over->getX(), menu->getX());
        EXPECT_LE(over->getY(), menu->getY());
        EXPECT_GE(over->getX() + over->getWidth(), menu->getX() + menu->getWidth());
        EXPECT_GE(over->getY() + over->getHeight(), menu->getY() + menu->getHeight());
        scene->removeDialog(over);
        frame(16);
    }
}

// Where a control with a callback of a script's own is used.
enum class NativeControl
{
    // Each value selects a way of opening the dialog and using its control in the test below.
    QuestionAlone,
    QuestionOfTheMenu,
    NameFieldEnter,
};

// One way a description may try to take over a native control, together with the refusal expected
// in the log.
struct ReplacedCallback
{
    const char* what;
    // Lua that gives the control of the shipped description a callback of a script's own, which
    // sets "answered".
    const char* given;
    NativeControl control;
    // A piece of the one line that refuses it.
    const char* line;
};

// Gives the named component of the shipped description the field.
constexpr const char* kGiveField = R"(
function giveField(dialog, name, field)
    for _, component in ipairs(dialogs[dialog].components) do
        if component.name == name then component[field] = function() answered = true end end
    end
end
)";

// The first two rows change the same button in the same way and differ only in who opens the
// question, since the refusal must not depend on that.
const ReplacedCallback kReplacedCallbacks[] = {
    {"the question box's yes, the question alone", "giveField('yes_no', 'BUTTON_YES', 'onClick')",
     NativeControl::QuestionAlone, "the \"onClick\" of its button \"BUTTON_YES\" is never called"},
    {"the question box's yes, a question of the pause menu", "giveField('yes_no', 'BUTTON_YES', 'onClick')",
     NativeControl::QuestionOfTheMenu, "the \"onClick\" of its button \"BUTTON_YES\" is never called"},
    {"the name field's Enter", "giveField('new_player', 'INPUT_NAME', 'onReturn')",
     NativeControl::NameFieldEnter, "the \"onReturn\" of its name input \"INPUT_NAME\" is never called"},
};

// A native dialog answers its controls itself: a callback a description gives one of them is
// refused alike wherever the dialog shows (the question box alone or asked by the pause menu, the
// name field's Enter), with one line as it is built, and the control does the dialog's own work.
TEST_F(GameMenus, ACallbackADescriptionGivesANativeControlIsRefusedAlikeWithOneLine)
{
    addPlayer("Ann", 3);
    loadMenus();
    run(kGiveField);
    // All callbacks are put into the descriptions before any dialog is built, because the refusal
    // is logged while a dialog is being built from its description.
    for (const ReplacedCallback& row : kReplacedCallbacks)
        run(row.given);
    for (const ReplacedCallback& row : kReplacedCallbacks)
    {
        SCOPED_TRACE(row.what);
        // A fresh capture for each row, started before the dialog is opened, so that only this
        // row's refusal is counted.
        Tovan2::LogCapture lines;
        // Opened as the game opens it, the control used as a player uses it.
        switch (row.control)
        {
        case NativeControl::QuestionAlone:
        {
            auto* question = dynamic_cast<DialogYesNo*>(openMenu("yes_no"));
            ASSERT_NE(question, nullptr);
            click(dynamic_cast<Tovan2::Button*>(question->findChild("BUTTON_YES", true)));
            EXPECT_TRUE(question->isHiding()) << "its yes did not do the dialog's own work";
            break;
        }
        case NativeControl::QuestionOfTheMenu:
        {
            Tovan2::Dialog* menu = openMenu(DialogMenu::DIALOG_NAME);
            ASSERT_NE(menu, nullptr);
            // The stop button asks before it acts. The question is there after the next frame and
            // is found by its own name.
            click(dynamic_cast<Tovan2::Button*>(menu->findChild(DialogMenu::STOP_BUTTON, true)));
            frame(16);
            auto* question = dynamic_cast<DialogYesNo*>(scene->findDialog(DialogMenu::STOP_QUESTION));
            ASSERT_NE(question, nullptr);
            // The menu's own action on yes is not checked here; the row relies on the refusal line
            // and on "answered" staying nil.
            click(question->getYesButton());
            break;
        }
        case NativeControl::NameFieldEnter:
        {
            auto* input = dynamic_cast<DialogNameInput*>(openMenu("new_player"));
            ASSERT_NE(input, nullptr);
            // Gives the dialog a name to accept when Enter is handled.
            input->getNameInput()->setText(Tovan2::UTF8String("Bea"));
            // Enter is played by calling onReturn from the field's Lua table, with the table
            // itself as the argument. The function must be there although the description's was
            // refused, because the dialog puts in its own.
            const Tovan2::LuaVar table = input->getNameInput()->getLuaTable();
            const Tovan2::LuaVar onReturn = table["onReturn"];
            ASSERT_TRUE(onReturn.isCallable());
            onReturn.call(table);
            break;
        }
        }
        std::vector<std::string> refusals;
        // Other lines may be logged while the dialogs open, so only those with the wording of a
        // refusal are kept.
        for (const std::string& line : lines.takeLines())
            if (line.find("is never called") != std::string::npos)
                refusals.push_back(line);
        EXPECT_EQ(refusals.size(), 1u) << testing::PrintToString(refusals);
        // Guards the index: the size check above does not stop the test when there is no line at
        // all.
        if (!refusals.empty())
        {
            EXPECT_NE(refusals[0].find(row.line), std::string::npos) << refusals[0];
        }
        // The script's callback would have set this to true. The global is shared by all rows, so
        // it must still be unset after each one.
        EXPECT_EQ(global("answered"), "nil");
    }
}

// Every picture the menus name is in the section, and every text they show is in the table.
TEST_F(GameMenus, EveryPictureAndTextTheMenusNameExists)
{
    // Opens all the menus at once, leaves them open and then checks two things: the pictures in
    // their node trees, and the ids collected in lookups while they were built.
    addPlayer("Ann", 3);
    std::vector<Tovan2::Dialog*> opened;
    for (const Menu& menu : menus())
        opened.push_back(openMenu(menu.name));
    // These questions are made in code, so their text ids appear in no description and have to be
    // asked for here. The smart pointer returned by createQuestion lives to the end of the full
    // expression, which keeps the dialog alive during showMade.
    opened.push_back(showMade(
        DialogYesNo::createQuestion("CTEXT_QUESTION_QUIT", "CTEXT_QUESTION_QUIT", "CTEXT_QUIT_HEADER", scene)
            .get()));
    opened.push_back(showMade(DialogYesNo::createQuestion("TEXT_MENU_RESTART", "TEXT_MENU_RESTART",
                                                          "TEXT_MENU_RESTART_HEADER", scene)
                                  .get()));
    opened.push_back(showMade(
        DialogYesNo::createQuestion("CTEXT_MENU_STOP", "CTEXT_MENU_STOP", "CTEXT_MENU_STOP_HEADER", scene)
            .get()));
    opened.push_back(showMade(DialogYesNo::createQuestion("CTEXT_REMOVE_PLAYER", "CTEXT_REMOVE_PLAYER",
                                                          "CTEXT_REMOVE_PLAYER_HEADER", scene)
                                  .get()));
    opened.push_back(showMade(DialogYesNo::createMessage("CTEXT_PLAYER_EXISTS", "CTEXT_PLAYER_EXISTS",
                                                         "CTEXT_PLAYER_EXISTS_HEADER", scene)
                                  .get()));
    for (Tovan2::Dialog* dialog : opened)
    {
        ASSERT_NE(dialog, nullptr);
        SCOPED_TRACE(dialog->getName());
        // The credits are let off the panel check; their picture is a child sprite and is checked
        // with the other nodes.
        if (!dynamic_cast<DialogCredits*>(dialog))
        {
            EXPECT_NE(dialog->getImage(), nullptr) << "the panel";
        }
        forEachBelow(dialog,
                     [](Tovan2::GameNode* node)
                     {
                         // A label is a sprite too, but shows text and needs no picture, so it is
                         // left out.
                         auto* sprite = dynamic_cast<Tovan2::Sprite*>(node);
                         if (sprite && !dynamic_cast<Tovan2::Label*>(node))
                         {
                             EXPECT_NE(sprite->getImage(), nullptr) << node->getName() << " has no picture";
                         }
                     });
    }
    // The empty id is the question box's own header before it is set up.
    lookups.erase("");
    // Without this the loop would pass when no text had been looked up at all.
    EXPECT_FALSE(lookups.empty());
    for (const auto& [id, count] : lookups)
    {
        // The credits probe every numbered heading and name; a missing text tries its "_WIN" form.
        const bool probed =
            id.rfind("TEXT_CREDITS", 0) == 0 || (id.size() > 4 && id.compare(id.size() - 4, 4, "_WIN") == 0);
        // An id is let off if it starts with TEXT_CREDITS or ends in _WIN. The length is tested
        // before the ending is compared, so that the subtraction cannot wrap around on a short id.
        if (!probed)
        {
            EXPECT_EQ(english.count(id), 1u) << id << " is not in data/engine/commontext.xml";
        }
    }
    // Checked by name, whatever the menus looked up. The credits' closing line needs it because
    // its id starts with the prefix that the loop above lets through.
    for (const char* id : {"DIFFICULTY_SUB1", "DIFFICULTY_SUB2", "DIFFICULTY_SUB3", "TEXT_CREDITS_THANKS"})
        EXPECT_EQ(english.count(id), 1u) << id;
}

// The heading font is large: every caption must leave the button's rounded ends free.
TEST_F(GameMenus, EveryCaptionFitsItsButton)
{
    addPlayer("Ann", 3);
    std::vector<Tovan2::Dialog*> opened;
    for (const Menu& menu : menus())
        opened.push_back(openMenu(menu.name));
    int captions = 0;
    for (Tovan2::Dialog* dialog : opened)
    {
        // Opening is checked here rather than in the loop above, so a menu that failed to open
        // stops the test before its children are walked.
        ASSERT_NE(dialog, nullptr);
        SCOPED_TRACE(dialog->getName());
        forEachBelow(dialog,
                     [&captions](Tovan2::GameNode* node)
                     {
                         // A caption belongs to its button by name: BUTTON_OK has
                         // CAPTION_BUTTON_OK. Nodes that are no buttons and buttons without a
                         // caption are passed over.
                         auto* button = dynamic_cast<Tovan2::Button*>(node);
                         auto* caption = button ? dynamic_cast<Tovan2::Label*>(button->findChild(
                                                      "CAPTION_" + button->getName(), false))
                                                : nullptr;
                         if (!caption)
                             return;
                         ++captions;
                         SCOPED_TRACE(button->getName());
                         EXPECT_FALSE(caption->getText().str().empty());
                         // Leaves 24 pixels in all, about 12 at each end for a centred caption. A
                         // button 160 wide would allow a caption of 136.
                         EXPECT_LE(caption->getWidth(), button->getWidth() - 24.0f)
                             << caption->getText().str();
                         EXPECT_NEAR(screenCentreX(*caption), screenCentreX(*button), 1.0f);
                     });
    }
    // Buttons without a caption are skipped silently, so a change in the naming could leave
    // nothing to check. The minimum makes that fail.
    EXPECT_GE(captions, 17);
}

TEST_F(GameMenus, AOneLineQuestionFillsItsPanelAndANoticeSaysOk)
{
    // With a message of one line, the grown dialog must come out as high as its background
    // picture. A different line height or button position in the data would leave the picture too
    // short or too tall.
    Tovan2::Dialog* question = showMade(
        DialogYesNo::createQuestion("CTEXT_QUESTION_QUIT", "CTEXT_QUESTION_QUIT", "CTEXT_QUIT_HEADER", scene)
            .get());
    ASSERT_NE(question, nullptr);
    // The height of the question panel's picture (tools/art/game/make_menus.py).
    EXPECT_FLOAT_EQ(question->getHeight(), 196.0f);
    auto* yesCaption = dynamic_cast<Tovan2::Label*>(question->findChild("CAPTION_BUTTON_YES", true));
    ASSERT_NE(yesCaption, nullptr);
    EXPECT_EQ(yesCaption->getText().str(), english["MENUS_YES"]);

    Tovan2::Dialog* notice = showMade(DialogYesNo::createMessage("CTEXT_PLAYER_EXISTS", "CTEXT_PLAYER_EXISTS",
                                                                 "CTEXT_PLAYER_EXISTS_HEADER", scene)
                                          .get());
    ASSERT_NE(notice, nullptr);
    // A notice reuses the yes button, so the widgets keep their YES names and only the caption's
    // text becomes OK.
    auto* okCaption = dynamic_cast<Tovan2::Label*>(notice->findChild("CAPTION_BUTTON_YES", true));
    auto* ok = dynamic_cast<Tovan2::Sprite*>(notice->findChild("BUTTON_YES", true));
    ASSERT_NE(okCaption, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(okCaption->getText().str(), english["MENUS_OK"]);
    // The caption is measured apart from its button: moving the button to the middle must take the
    // caption along.
    EXPECT_NEAR(screenCentreX(*okCaption), notice->getX() + notice->getWidth() / 2.0f, 1.0f);
    EXPECT_NEAR(screenCentreX(*ok), notice->getX() + notice->getWidth() / 2.0f, 1.0f);
}

TEST_F(GameMenus, TheFirstPlayersOkStandsCentredUnderTheNameField)
{
    // No player has been added, and that is what makes this the first player's form.
    auto* dialog = dynamic_cast<DialogNameInput*>(openMenu(DialogNameInput::DIALOG_NAME));
    ASSERT_NE(dialog, nullptr);
    // The button is gone from the tree, not merely hidden, so code that looks for it must expect
    // null.
    EXPECT_EQ(dialog->findChild("BUTTON_CANCEL", true), nullptr);
    auto* ok = dynamic_cast<Tovan2::Sprite*>(dialog->findChild("BUTTON_OK", true));
    auto* caption = dynamic_cast<Tovan2::Sprite*>(dialog->findChild("CAPTION_BUTTON_OK", true));
    Tovan2::LabelInput* field = dialog->getNameInput();
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(field, nullptr);
    const float middle = dialog->getX() + dialog->getWidth() / 2.0f;
    // The field, the button and its caption are each held against the panel's middle, so a shift
    // common to all three is noticed too.
    EXPECT_NEAR(screenCentreX(*field), middle, 1.0f);
    EXPECT_NEAR(screenCentreX(*ok), middle, 1.0f);
    EXPECT_NEAR(screenCentreX(*caption), middle, 1.0f);
}

// Each help caption stays on its page, in at most three lines, under its own picture.
TEST_F(GameMenus, HelpCaptionsFitUnderTheirPictures)
{
    Tovan2::Dialog* dialog = openMenu("DIALOG_HELP");
    ASSERT_NE(dialog, nullptr);
    auto* okButton = dynamic_cast<Tovan2::Sprite*>(dialog->findChild("BUTTON_OK", true));
    ASSERT_NE(okButton, nullptr);
    for (const char* page : {"BACK_1", "BACK_2"})
    {
        auto* picture = dynamic_cast<Tovan2::Sprite*>(dialog->findChild(page, true));
        ASSERT_NE(picture, nullptr);
        int captions = 0;
        // Walks only the direct children of the page's picture, so a caption has to hang on its
        // own page to be counted.
        for (Tovan2::GameNode* node = picture->firstChild(); node; node = node->getSibling())
        {
            auto* caption = dynamic_cast<Tovan2::Label*>(node);
            if (!caption)
                continue;
            ++captions;
            SCOPED_TRACE(caption->getName());
            EXPECT_FALSE(caption->getText().str().empty());
            // Three lines of 19 pixels and one to spare, 58 in all; a fourth line would reach 76.
            EXPECT_LE(caption->getHeight(), 3.0f * 19.0f + 1.0f);
            // Below the picture's lower edge and above the OK button, all in screen coordinates
            // because the nodes have different parents.
            EXPECT_GE(screenTop(*caption), screenTop(*picture) + picture->getHeight());
            EXPECT_LT(screenTop(*caption) + caption->getHeight(), screenTop(*okButton));
        }
        // Two captions for each page. Without the count, a page with no captions would pass the
        // checks inside the loop.
        EXPECT_EQ(captions, 2) << page;
    }
}

} // namespace
