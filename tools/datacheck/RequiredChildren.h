#pragma once
// The children each kind of scene, dialog and widget needs in its description, by name and kind:
// the native code finds them by name below the node and uses them without a fallback, so a
// description that lacks one (or gives it another kind) breaks the screen when it shows.
#include <string>
#include <vector>

namespace Tovan2
{
class GameNode;
}

namespace datacheck
{

struct ChildRule
{
    const char* name;
    // Whether the node found is of the kind the code needs.
    bool (*isKind)(Tovan2::GameNode*);
    const char* kindName;
};

struct ClassRules
{
    const char* className;
    // Whether the created node is of that class (or a class built on it).
    bool (*isClass)(Tovan2::GameNode*);
    std::vector<ChildRule> children;
};

// The rules for dialogs, scenes and widgets, in a fixed order.
const std::vector<ClassRules>& requiredChildren();

// A scene or dialog that the game's code creates by name and then uses as one class.
struct NamedClass
{
    const char* table; // "scenes" or "dialogs"
    const char* name;
    const char* className;
    bool (*isClass)(Tovan2::GameNode*);
};

// Every such name, in a fixed order.
const std::vector<NamedClass>& namedClasses();

// The rules of the heads-up display built from a scene's "gui" description.
const std::vector<ChildRule>& requiredHudChildren();

// The names of the rules the node breaks: each as "NAME (kind)". Every class the node is an
// instance of is checked.
std::vector<std::string> missingChildren(Tovan2::GameNode& node);

// The same for a heads-up display: its own children, the clock hand's shadow when the clock is
// there, and the event bar's parts when it has one.
std::vector<std::string> missingHudChildren(Tovan2::GameNode& display);

} // namespace datacheck
