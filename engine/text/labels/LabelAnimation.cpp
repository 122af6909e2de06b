// The label's animation keys: a step that sets the text, and the colour of one font layer.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/describe/NodeAnimation.h"
#include "engine/scene/modifiers/kinds/ModifierColor.h"
#include "engine/text/labels/Label.h"

namespace Tovan2
{

namespace
{

// A step that runs the change on the label when it is still alive.
template <class Change> ModifierFunction::Callable onLabel(Label* label, Change change)
{
    // The step runs later, when the label may already be gone, so it holds only a weak reference.
    // For a dead label the lock yields nothing to cast and the change is skipped.
    WeakRef<GameNode> weak(label);
    return [weak, change]
    {
        if (auto* alive = dynamic_cast<Label*>(weak.lock().get()))
            change(*alive);
    };
}

} // namespace

// The base class adds its own keys first. Each label key found after that overwrites out, so out
// ends as the modifier added last, with the colour after the text.
void Label::parseAnimation(std::shared_ptr<Modifier>& out, AnimTree* tree, const LuaVar& description,
                           int durationMs)
{
    Sprite::parseAnimation(out, tree, description, durationMs);
    if (!tree || !description.isTable())
        return;
    UTF8String text;
    // The step captures the text by value, because the local string is gone by the time the step
    // runs.
    if (description.readString("text", text))
        out = tree->addAnimation(
            this, createModifierFunction(onLabel(this, [text](Label& l) { l.setText(text); }), this),
            durationMs);
    const LuaVar value = description["layerColor"];
    if (!value.isNumber() && !value.isTable() && !value.isString())
        return;
    int layer = 0;
    description.readInt("layer", layer);
    Color color = getColor();
    color.readProperties(value);
    color.updateColor32();
    // A duration such as 500 builds an eased ModifierColor fade for the layer. With 0 there is
    // nothing to blend over, so a single step sets the layer colour outright.
    if (durationMs != 0)
    {
        auto fade = std::make_shared<ModifierColor>(durationMs, color, layer, false);
        fade->setEasing(getEasingFunctions(parseEaseStyle(description)));
        out = tree->addAnimation(this, fade, durationMs);
    }
    else
        out = tree->addAnimation(
            this,
            createModifierFunction(onLabel(this, [color, layer](Label& l) { l.setLayerColor(color, layer); }),
                                   this),
            durationMs);
}

} // namespace Tovan2
