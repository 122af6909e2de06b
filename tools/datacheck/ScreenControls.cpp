#include "tools/datacheck/ScreenControls.h"

#include "engine/core/node/GameNode.h"
#include "engine/core/system/KeyCodes.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/widgets/buttons/Button.h"
#include "engine/widgets/buttons/ButtonURL.h"
#include "engine/widgets/sliders/Slider.h"
#include "engine/widgets/switches/Switch.h"
#include "engine/widgets/textinput/LabelInput.h"
#include "game/shell/shop/ShopLevel.h"
#include "game/shell/shop/UpgradeObject.h"
#include "game/world/sprite/SpriteExt.h"
#include "platform/os/UrlOpener.h"
#include "tools/datacheck/GameFrames.h"

#include <cstdio>
#include <functional>

namespace datacheck
{

namespace
{

// Game time the pointer rests on an item before the click: the shop shows what is under it.
constexpr int HOVER_MS = 96;

// What a player types into a text field: a name that fits every field the game has.
constexpr const char* kTyped = "Checker";

struct ScreenKey
{
    const char* name;
    int engineKey;
};

// The keys pressed on every screen, besides the fire keys of its buttons.
constexpr ScreenKey kScreenKeys[] = {
    {"Escape", Tovan2::key::Escape}, {"Enter", Tovan2::key::Return}, {"space", Tovan2::key::Space},
    {"Left", Tovan2::key::Left},     {"Up", Tovan2::key::Up},        {"Right", Tovan2::key::Right},
    {"Down", Tovan2::key::Down},
};

// Whether the node and its parents up to the root are shown and live.
bool screenShows(const Tovan2::GameNode* node, const Tovan2::GameNode* root)
{
    for (; node; node = node->getParent())
    {
        if (!node->isVisible() || node->isObsolete())
            return false;
        if (node == root)
            return true;
    }
    return true;
}

ScreenControl::Kind kindOf(Tovan2::GameNode& node, bool& isControl)
{
    isControl = true;
    if (auto* box = dynamic_cast<Tovan2::Switch*>(&node))
    {
        isControl = box->isEnabled();
        return box->isGrouped() ? ScreenControl::Kind::RadioButton : ScreenControl::Kind::CheckBox;
    }
    if (auto* button = dynamic_cast<Tovan2::Button*>(&node))
    {
        isControl = button->isEnabled();
        return ScreenControl::Kind::Button;
    }
    if (auto* slider = dynamic_cast<Tovan2::Slider*>(&node))
    {
        isControl = slider->isEnabled();
        return ScreenControl::Kind::Slider;
    }
    if (dynamic_cast<Tovan2::LabelInput*>(&node))
        return ScreenControl::Kind::TextField;
    isControl = false;
    return ScreenControl::Kind::Button;
}

// Calls the visitor with every control of the screen and its node, in tree order. A control's own
// parts (a slider's thumb, a button's caption) are not controls of their own; nor are the dialogs
// a scene holds.
void walkControls(Tovan2::GameNode& root, const std::function<void(ScreenControl&, Tovan2::GameNode&)>& visit)
{
    std::vector<ScreenControl> seen;
    const auto found = [&](ScreenControl::Kind kind, const std::string& name, Tovan2::GameNode& node)
    {
        ScreenControl control;
        control.kind = kind;
        control.name = name;
        for (const ScreenControl& before : seen)
            if (before.kind == kind && before.name == name)
                ++control.ordinal;
        seen.push_back(control);
        visit(control, node);
    };
    std::function<void(Tovan2::GameNode&)> walk = [&](Tovan2::GameNode& node)
    {
        for (Tovan2::GameNode* child = node.firstChild(); child; child = child->getSibling())
        {
            if (!child->isVisible() || child->isObsolete() || dynamic_cast<Tovan2::Dialog*>(child))
                continue;
            if (auto* shop = dynamic_cast<ShopLevel*>(child))
                for (const std::shared_ptr<UpgradeObject>& item : shop->getItems())
                    if (SpriteExt* stage = item ? item->displayedStage() : nullptr;
                        stage && item->hasNextStage() && stage->isVisible())
                        found(ScreenControl::Kind::Item, item->getName(), *stage);
            bool isControl = false;
            const ScreenControl::Kind kind = kindOf(*child, isControl);
            const bool widget =
                isControl || dynamic_cast<Tovan2::Button*>(child) || dynamic_cast<Tovan2::Slider*>(child);
            if (isControl)
                found(kind, child->getName(), *child);
            if (!widget)
                walk(*child);
        }
    };
    walk(root);
}

// A point of the screen where the node takes a click; false when none of a grid over it does.
bool pointInside(Tovan2::GameNode& node, float& x, float& y)
{
    const auto* picture = dynamic_cast<const Tovan2::Sprite*>(&node);
    const float width = picture ? picture->getWidth() : 0.0f;
    const float height = picture ? picture->getHeight() : 0.0f;
    const Tovan2::Point_t<float> origin = node.getScreenPoint();
    // Whatever its anchor, the picture covers its origin's neighbourhood; its middle is tried first.
    const float steps[] = {0.5f, 0.25f, 0.75f, 0.1f, 0.9f, -0.25f, -0.5f, -0.75f};
    for (float sy : steps)
        for (float sx : steps)
        {
            x = origin.x + width * sx;
            y = origin.y + height * sy;
            if (node.isInside(x, y))
                return true;
        }
    return false;
}

// A fire key as its entry names it: "w", or "#1B" for a character that does not print.
std::string fireKeyName(int code, const std::string& text)
{
    if (code > 32 && !text.empty())
        return text;
    char hex[16];
    std::snprintf(hex, sizeof hex, "#%02X", static_cast<unsigned>(code));
    return hex;
}

bool clickInside(GameFrames& frames, Tovan2::GameNode& node)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!pointInside(node, x, y))
        return false;
    frames.clickAt(x, y);
    return true;
}

} // namespace

std::string ScreenControl::describe() const
{
    const char* noun = "button";
    switch (kind)
    {
    case Kind::Button:
        break;
    case Kind::CheckBox:
        noun = "check box";
        break;
    case Kind::RadioButton:
        noun = "radio button";
        break;
    case Kind::Slider:
        noun = "slider";
        break;
    case Kind::TextField:
        noun = "text field";
        break;
    case Kind::Item:
        noun = "item";
        break;
    case Kind::Key:
        noun = "key";
        break;
    }
    // A control without a name (a row of a list) is told by its place among those.
    std::string text = std::string(noun) + (name.empty() ? " without a name" : " \"" + name + "\"");
    if (ordinal > 0 || name.empty())
        text += " #" + std::to_string(ordinal + 1);
    return text;
}

std::vector<ScreenControl> findScreenControls(Tovan2::GameNode& root)
{
    std::vector<ScreenControl> controls;
    std::vector<ScreenControl> fireKeys;
    walkControls(root,
                 [&](ScreenControl& control, Tovan2::GameNode& node)
                 {
                     controls.push_back(control);
                     if (auto* button = dynamic_cast<Tovan2::Button*>(&node))
                         for (const Tovan2::KeyStroke& stroke : button->getFireKeys())
                         {
                             ScreenControl key;
                             key.kind = ScreenControl::Kind::Key;
                             key.name = fireKeyName(stroke.code, stroke.text);
                             key.code = stroke.code;
                             fireKeys.push_back(key);
                         }
                 });
    for (const ScreenKey& screenKey : kScreenKeys)
    {
        ScreenControl key;
        key.kind = ScreenControl::Kind::Key;
        key.name = screenKey.name;
        key.engineKey = screenKey.engineKey;
        key.code = GameFrames::typedCharacter(screenKey.engineKey);
        controls.push_back(key);
    }
    for (const ScreenControl& key : fireKeys)
    {
        bool known = false;
        for (const ScreenControl& before : controls)
            known = known || (before.kind == ScreenControl::Kind::Key && before.code == key.code);
        if (!known)
            controls.push_back(key);
    }
    return controls;
}

Tovan2::GameNode* findScreenControl(Tovan2::GameNode& root, const ScreenControl& control)
{
    Tovan2::GameNode* found = nullptr;
    if (control.kind == ScreenControl::Kind::Key)
        return nullptr;
    walkControls(root,
                 [&](ScreenControl& seen, Tovan2::GameNode& node)
                 {
                     if (!found && seen.sameAs(control) && screenShows(&node, &root))
                         found = &node;
                 });
    return found;
}

bool useScreenControl(GameFrames& frames, Tovan2::GameNode& root, const ScreenControl& control)
{
    if (control.kind == ScreenControl::Kind::Key)
    {
        if (control.engineKey != 0)
            frames.key(control.engineKey);
        else
            frames.type(control.code);
        return true;
    }
    Tovan2::GameNode* node = findScreenControl(root, control);
    if (!node)
        return false;
    switch (control.kind)
    {
    case ScreenControl::Kind::Slider:
    {
        // Moved as a drag moves it: each end reports its change.
        auto* slider = dynamic_cast<Tovan2::Slider*>(node);
        slider->setValue(slider->getMinValue());
        frames.step();
        slider->setValue(slider->getMaxValue());
        return true;
    }
    case ScreenControl::Kind::TextField:
    {
        if (!clickInside(frames, *node))
            return false;
        frames.step();
        for (const char* letter = kTyped; *letter; ++letter)
            frames.type(*letter);
        frames.key(Tovan2::key::Return);
        return true;
    }
    case ScreenControl::Kind::Item:
    {
        float x = 0.0f;
        float y = 0.0f;
        if (!pointInside(*node, x, y))
            return false;
        frames.pointAt(x, y);
        frames.run(HOVER_MS);
        frames.clickAt(x, y);
        return true;
    }
    default:
        // The press reaches the game; a browser is not started.
        if (auto* address = dynamic_cast<Tovan2::ButtonURL*>(node))
            address->setUrlOpener(
                platform::os::UrlOpener([](const std::vector<std::string>&) { return true; }));
        return clickInside(frames, *node);
    }
}

} // namespace datacheck
