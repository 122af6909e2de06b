/*
 * Holds tables that pair a class or child name with a dynamic_cast test, and runs node trees
 * against them. A caller passes a built node to missingChildren or missingHudChildren; both send
 * their rules through collect, which looks up each child with holds and writes down the rules that
 * fail. The heads-up display check calls missingChildren again for its event bar, so the bar's
 * rules stand in one table. The tables are built on first use and handed out by const reference,
 * and the checks only look nodes up, so they can be repeated on the same node.
 */
#include "tools/datacheck/RequiredChildren.h"

#include "engine/core/node/GameNode.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "engine/widgets/sliders/Slider.h"
#include "engine/widgets/switches/Switch.h"
#include "engine/widgets/textinput/LabelInput.h"
#include "game/level/hud/EventBar.h"
#include "game/shell/dialogs/DialogCredits.h"
#include "game/shell/dialogs/DialogHelp.h"
#include "game/shell/dialogs/DialogHint.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "game/shell/dialogs/DialogNameInput.h"
#include "game/shell/dialogs/DialogPlayerSelect.h"
#include "game/shell/dialogs/DialogSettings.h"
#include "game/shell/dialogs/DialogShiftBegin.h"
#include "game/shell/dialogs/DialogShiftEnd.h"
#include "game/shell/dialogs/DialogUnlocked.h"
#include "game/shell/dialogs/DialogYesNo.h"
#include "game/shell/scenes/SceneGame.h"
#include "game/shell/scenes/SceneLoad.h"
#include "game/shell/scenes/SceneSelection.h"
#include "game/shell/scenes/SceneSplash.h"
#include "game/shell/scenes/SceneTrophy.h"
#include "game/shell/shop/DialogShopBuy.h"
#include "game/shell/shop/DialogShopInfo.h"
#include "game/world/sprite/ThresholdSprite.h"

namespace datacheck
{

namespace
{

// A null node gives false, and a class derived from T passes as T. Each instantiation is a plain
// function, so its address fits the isKind and isClass pointers of the rule structs.
template <class T> bool is(Tovan2::GameNode* node)
{
    return dynamic_cast<T*>(node) != nullptr;
}

// For a child whose kind does not matter, such as "LABELS" of the credits: being found is enough.
// It has the signature of is<T>, so it can stand in the same field.
bool isNode(Tovan2::GameNode* node)
{
    return node != nullptr;
}

constexpr auto LABEL = &is<Tovan2::Label>;
constexpr auto SPRITE = &is<Tovan2::Sprite>;
constexpr auto BUTTON = &is<Tovan2::Button>;
constexpr auto SWITCH = &is<Tovan2::Switch>;
constexpr auto SLIDER = &is<Tovan2::Slider>;

// This helper and those after it keep the test and the kind name shown in messages together, so
// the two cannot drift apart in the tables. The rule stores the name's pointer without copying the
// text, so pass a string literal or something that lives as long as the table.
ChildRule label(const char* name)
{
    return {name, LABEL, "Label"};
}
ChildRule sprite(const char* name)
{
    return {name, SPRITE, "Sprite"};
}
ChildRule button(const char* name)
{
    return {name, BUTTON, "Button"};
}
// Named toggle because switch is a reserved word in C++.
ChildRule toggle(const char* name)
{
    return {name, SWITCH, "Switch"};
}
ChildRule slider(const char* name)
{
    return {name, SLIDER, "Slider"};
}

// Filled during static initialisation and copied into the table on the first call of
// requiredChildren, so that call must not come from another file's static initialiser, where this
// list could still be empty.
const std::vector<ChildRule> kEventBarChildren = {label("LABEL_EVENT"), label("LABEL_EVENT_VALUE"),
                                                  sprite("SPRITE_ICON"), sprite("SPRITE_CURTAIN"),
                                                  sprite("BAR_EVENT")};

// The kind is tested only on the one node findChild returns for the name. A second node of that
// name with the right kind does not count if another is found first.
bool holds(Tovan2::GameNode& node, const ChildRule& rule)
{
    Tovan2::GameNode* child = node.findChild(rule.name, true);
    return child && rule.isKind(child);
}

// Appends to what the list already holds, in rule order. An absent child and one of the wrong kind
// give the same entry: a "HEADER" that is a sprite where a label is needed is listed as "HEADER
// (Label)".
void collect(Tovan2::GameNode& node, const std::vector<ChildRule>& rules, std::vector<std::string>& missing)
{
    for (const ChildRule& rule : rules)
        if (!holds(node, rule))
            missing.push_back(std::string(rule.name) + " (" + rule.kindName + ")");
}

} // namespace

const std::vector<ClassRules>& requiredChildren()
{
    // Buttons that the dialogs only bind are left out: a missing one is skipped by the binding.
    static const std::vector<ClassRules> rules = {
        {"DialogYesNo",
         &is<DialogYesNo>,
         {label("HEADER"), label("MESSAGE"), button("BUTTON_YES"), button("BUTTON_NO")}},
        {"DialogShiftBegin", &is<DialogShiftBegin>, {sprite("MAP"), sprite("HEAD")}},
        {"DialogShiftEnd",
         &is<DialogShiftEnd>,
         {label("LABEL_PATIENTS"),
          label("LABEL_PATIENTSVALUE"),
          label("LABEL_SCORE"),
          label("LABEL_SCOREVALUE"),
          label("LABEL_TARGETSCORE"),
          label("LABEL_TARGETSCOREVALUE"),
          label("LABEL_EXPERTSCORE"),
          label("LABEL_EXPERTSCOREVALUE"),
          label("LABEL_SHIFT"),
          label("LABEL_MINIGAME"),
          label("LABEL_MINIGAMEVALUE"),
          label("LABEL_GUINEAPIG"),
          label("LABEL_GUINEAPIGVALUE"),
          label("LABEL_SPECIAL"),
          label("LABEL_SPECIALVALUE"),
          sprite("SPRITE_CHECKTARGETSCORE"),
          sprite("SPRITE_CHECKEXPERTSCORE"),
          sprite("PIC"),
          button("BUTTON_REPLAY"),
          button("BUTTON_CONTINUE"),
          button("BUTTON_YES"),
          button("BUTTON_NO"),
          label("ROOM"),
          label("SHIFT"),
          sprite("MAP"),
          sprite("HEAD"),
          sprite("HIGH_SCORE"),
          sprite("HIGH_SCORE_STAR")}},
        {"DialogShopBuy",
         &is<DialogShopBuy>,
         {sprite("OBJECT"), label("MESSAGE"), label("HEADER"), label("POINTS"), button("BUTTON_BUY"),
          button("BUTTON_CANCEL")}},
        {"DialogShopInfo",
         &is<DialogShopInfo>,
         {label("HEADER"), label("MESSAGE"), label("POINTS"), sprite("ARROW"), sprite("OBJECT")}},
        {"DialogUnlocked",
         &is<DialogUnlocked>,
         {sprite("UNLOCK"), label("HEADER"), label("MESSAGE"), button("BUTTON_OK"), sprite("STAR")}},
        {"DialogPlayerSelect",
         &is<DialogPlayerSelect>,
         {button("BUTTON_ADD"), button("BUTTON_REMOVE"), sprite("BORDER")}},
        {"DialogNameInput",
         &is<DialogNameInput>,
         // "BUTTON_CANCEL" goes while no player exists (the first one must be made), as when the
         // check runs.
         {{"INPUT_NAME", &is<Tovan2::LabelInput>, "LabelInput"},
          button("BUTTON_OK"),
          toggle("D0"),
          toggle("D1"),
          toggle("D2"),
          label("DIFFICULTY")}},
        {"DialogSettings",
         &is<DialogSettings>,
         {toggle("SWITCH_FULLSCREEN"), sprite("LABEL_FULLSCREEN"), toggle("SWITCH_SHOWHINTS"),
          sprite("LABEL_SHOWHINTS"), slider("SLIDER_MUSICVOL"), sprite("YELLOW_BACK_1"),
          slider("SLIDER_FXVOL"), sprite("YELLOW_BACK_2"), toggle("D0"), toggle("D1"), toggle("D2"),
          sprite("LABEL_D0"), sprite("LABEL_D1"), sprite("LABEL_D2")}},
        {"DialogHint",
         &is<DialogHint>,
         {toggle("SWITCH"), button("BUTTON_OK"), label("TIP_TEXT"), label("TIP_HEADER"), label("DONT_SHOW")}},
        {"DialogHelp",
         &is<DialogHelp>,
         {button("BUTTON_PREV"), button("BUTTON_NEXT"), sprite("BACK_1"), sprite("BACK_2")}},
        {"DialogCredits", &is<DialogCredits>, {{"LABELS", &isNode, "node"}, sprite("BACK")}},
        {"EventBar", &is<EventBar>, kEventBarChildren},
    };
    return rules;
}

// A class listed here need not have child rules: the scenes and DialogMenu have no entry of their
// own in requiredChildren.
const std::vector<NamedClass>& namedClasses()
{
    static const std::vector<NamedClass> names = {
        {"scenes", "splash", "SceneSplash", &is<SceneSplash>},
        {"scenes", "load", "SceneLoad", &is<SceneLoad>},
        {"scenes", "game", "SceneGame", &is<SceneGame>},
        {"scenes", "selection", "SceneSelection", &is<SceneSelection>},
        {"scenes", "trophy", "SceneTrophy", &is<SceneTrophy>},
        {"dialogs", "yes_no", "DialogYesNo", &is<DialogYesNo>},
        {"dialogs", "new_player", "DialogNameInput", &is<DialogNameInput>},
        {"dialogs", "DIALOG_PLAYERSELECT", "DialogPlayerSelect", &is<DialogPlayerSelect>},
        {"dialogs", "DIALOG_MENU", "DialogMenu", &is<DialogMenu>},
        {"dialogs", "DIALOG_SETTINGS", "DialogSettings", &is<DialogSettings>},
        {"dialogs", "DIALOG_HELP", "DialogHelp", &is<DialogHelp>},
        {"dialogs", "DIALOG_CREDITS", "DialogCredits", &is<DialogCredits>},
        {"dialogs", "DIALOG_HINT", "DialogHint", &is<DialogHint>},
        {"dialogs", "DIALOG_SHIFTBEGIN", "DialogShiftBegin", &is<DialogShiftBegin>},
        {"dialogs", "DIALOG_SHIFTEND", "DialogShiftEnd", &is<DialogShiftEnd>},
        {"dialogs", "DIALOG_SHOP_BUY", "DialogShopBuy", &is<DialogShopBuy>},
        {"dialogs", "DIALOG_SHOP_INFO", "DialogShopInfo", &is<DialogShopInfo>},
        {"dialogs", "DIALOG_UNLOCKED", "DialogUnlocked", &is<DialogUnlocked>},
    };
    return names;
}

const std::vector<ChildRule>& requiredHudChildren()
{
    // The indicator moves into the scene when the display is built; the menu button is switched
    // by the story mode.
    static const std::vector<ChildRule> rules = {label("SHIFT_INDICATOR"), button("BUTTON_MENU")};
    return rules;
}

// An empty result means either that no rule is broken or that the node matches no class in the
// table. A node that matches several classes gets the rules of each, so a child they share can be
// listed more than once.
std::vector<std::string> missingChildren(Tovan2::GameNode& node)
{
    std::vector<std::string> missing;
    for (const ClassRules& rules : requiredChildren())
        if (rules.isClass(&node))
            collect(node, rules.children, missing);
    return missing;
}

std::vector<std::string> missingHudChildren(Tovan2::GameNode& display)
{
    std::vector<std::string> missing;
    collect(display, requiredHudChildren(), missing);
    // The hand's shadow turns with the hand once the clock is complete.
    const ChildRule clock[] = {sprite("CLOCK_POINTER"),
                               {"CLOCK_FILL", &is<ThresholdSprite>, "ThresholdSprite"},
                               sprite("CLOCK_ALERT")};
    // The clock is optional, so its three parts are tested with holds rather than collect, and a
    // missing one is not reported. Without CLOCK_ALERT, for example, clockComplete turns false and
    // CLOCK_POINTER_SHADOW is not asked for either.
    bool clockComplete = true;
    for (const ChildRule& rule : clock)
        clockComplete = clockComplete && holds(display, rule);
    if (clockComplete)
        collect(display, {sprite("CLOCK_POINTER_SHADOW")}, missing);
    // A display without an event bar is accepted.
    if (Tovan2::GameNode* bar = display.findChild("EVENTBAR", true))
    {
        // A bar of another class gets this single entry, since its parts would match no EventBar
        // rules. For a real EventBar each missing part is prefixed with its parent, as in
        // "EVENTBAR/BAR_EVENT (Sprite)".
        if (!is<EventBar>(bar))
            missing.push_back("EVENTBAR (EventBar)");
        else
            for (const std::string& part : missingChildren(*bar))
                missing.push_back("EVENTBAR/" + part);
    }
    return missing;
}

} // namespace datacheck
