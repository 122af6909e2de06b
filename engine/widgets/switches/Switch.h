#pragma once
// A button with a checked state: a check box when it stands alone, a radio button when it belongs
// to a group, in which checking one switch unchecks the others. Group ids are shared by every
// switch of the process, whatever dialog holds it, so a radio group may span dialogs.
//
// The image holds the unchecked frames in its first half and the checked ones in its second. An
// extra label (the text beside a check box) counts as part of the switch's hit area.
#include "engine/core/containers/SmartPtr.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"

#include <memory>
#include <vector>

namespace Tovan2
{

class Switch : public Button
{
public:
    // No group.
    static constexpr int NO_GROUP = -1;

    // As a button; unchecked and in no group.
    Switch(float x, float y, BaseObject* target, GuiCallback callback, std::shared_ptr<Image> image);
    // Leaves the switch registry.
    ~Switch() override;

    // ---- node face ----

    using Button::loadFromProperties;
    // The button's keys, then "groupid", "checked", "onsound" and "offsound".
    void loadFromProperties(const PropertyNode* node) override;
    // The button's keys, then "group", "checked", "onSound" and "offSound".
    void set(const LuaVar& description) override;
    // The button's reset (which unchecks), no group, and the extra label leaves the scene graph.
    void reset() override;
    // The button's keys, then "group" while grouped and "checked" while checked.
    void saveToLua(LuaVar& table) override;
    // On the extra label, or on the button.
    bool isInside(float x, float y) override;

    // ---- button operations ----

    // The button's frame, moved into the checked half while checked; a checked radio button shows
    // the first checked frame unless it reacts when checked.
    void updateFrame() override;
    // Code 6 and codes from 8 up.
    bool acceptsCode(int code) override;
    // Toggles on a click (a checked radio button stays checked) and calls the native callback then;
    // the Lua "onClick" runs on every click.
    bool onMouseLeftUp(const MouseMessageData* data) override;

    // ---- operations added by the switch ----

    // A change unchecks the rest of the group first (when checking), updates the frame and calls
    // the Lua "checkedChanged"; setting the state it has already calls nothing.
    virtual void setChecked(bool checked);

    // ---- plain operations ----

    bool isChecked() const { return (getState() & stateChecked) != 0; }
    int getGroup() const { return m_group; }
    void setGroup(int group) { m_group = group; }
    bool isGrouped() const { return m_group != NO_GROUP; }
    bool getReactWhenChecked() const { return m_reactWhenChecked; }
    void setReactWhenChecked(bool react) { m_reactWhenChecked = react; }
    Label* getExtraLabel() const { return m_extraLabel.get(); }
    // Holds the label (or none); the one held before is released.
    void setExtraLabel(Label* label) { m_extraLabel = SmartPtr<Label>(label); }

    // Every live switch, in the order they were made.
    static const std::vector<Switch*>& getRegistry();

    // The class "Switch" (base "Button", registered first when missing) with its members.
    static void registerLuaClass(LuaState& host);

    // Makes switches for the object factory.
    static std::shared_ptr<Factory> createFactory();

private:
    int m_group = NO_GROUP;
    bool m_reactWhenChecked = false;
    SmartPtr<Label> m_extraLabel;
};

} // namespace Tovan2
