#pragma once
// The controls a player can use on one screen (a scene without its dialogs, or one dialog), found
// by walking its node tree, so that a control the data adds is used without a change here: every
// shown, enabled button, check box, radio button, slider and text field, every item of a shop that
// can still be bought, and the keys the game answers there (Escape, Enter, the space bar, the
// arrows, and each shown button's fire keys).
// A control is told again on a fresh copy of the screen by its kind, its name and its place among
// the controls of that kind and name.
#include <string>
#include <vector>

namespace Tovan2
{
class GameNode;
} // namespace Tovan2

namespace datacheck
{

class GameFrames;

struct ScreenControl
{
    enum class Kind
    {
        Button,
        CheckBox,
        RadioButton,
        Slider,
        TextField,
        // A thing of the shop a player clicks to buy it.
        Item,
        Key,
    };
    Kind kind = Kind::Button;
    // The node's name; a key's name ("Escape", "Enter", "w").
    std::string name;
    // Among the controls of that kind and name, which one (0 …).
    int ordinal = 0;
    // A key's engine key (0 for a typed character) and character code.
    int engineKey = 0;
    int code = 0;
    // Used on the dialog the press before it was on, which it made usable, rather than on one
    // that press opened.
    bool sameDialog = false;
    // The name of the dialog the press before opened that it is used on (empty on the screen
    // itself): a press may open more than one.
    std::string dialog;

    // `button "BUTTON_OK"`, `key "Escape"` …
    std::string describe() const;
    bool sameAs(const ScreenControl& other) const
    {
        return kind == other.kind && name == other.name && ordinal == other.ordinal;
    }
};

// The controls of the screen, in the order of its tree, then its keys. A scene's dialogs are
// screens of their own and are left out of it.
std::vector<ScreenControl> findScreenControls(Tovan2::GameNode& root);

// The node of the control on this copy of the screen; null when it is not there, hidden or
// disabled (and for a key).
Tovan2::GameNode* findScreenControl(Tovan2::GameNode& root, const ScreenControl& control);

// Uses the control as a player does: a button, check box, radio button or item clicked (an item
// pointed at first, as the shop shows what is under the pointer), a slider moved
// to one end and then the other, a text field clicked, typed into and confirmed with Enter, a key
// pressed and let go; an address button opens nothing outside the game. False when the control is
// not on the screen.
bool useScreenControl(GameFrames& frames, Tovan2::GameNode& root, const ScreenControl& control);

} // namespace datacheck
