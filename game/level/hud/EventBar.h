#pragma once
// The heads-up widget that shows a shift's special event: a description, a value text, an icon,
// a fill bar and a curtain that covers it while the event is inactive. The shift scripts drive it
// through its Lua members.
//
// Its parts are the description's children "LABEL_EVENT", "LABEL_EVENT_VALUE", "SPRITE_ICON",
// "SPRITE_CURTAIN" and "BAR_EVENT"; a missing one is logged at setup and what it shows stays off.
// The curtain's slides and the parts' fades run in the animation groups "Curtain" and "Trigger" of
// the scene that was current when the bar was made, so they pause and end with it.
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/sprite/Sprite.h"

#include <memory>
#include <string>

namespace Tovan2
{
class Image;
class Label;
class LuaState;
class ModifierRoot;
class Factory;
} // namespace Tovan2

class EventBar : public Tovan2::Sprite
{
public:
    // The sound a rising value plays.
    static constexpr const char* GAIN_SOUND = "SND_GAIN_1HEART:sound";

    // At (0, 0) without an image; the curtain's and the fades' roots in the current scene.
    EventBar();
    ~EventBar() override;

    // The sprite's setup, then the five parts found; texts and bar start invisible, the curtain
    // clipped to where it stands (closed).
    void set(const Tovan2::LuaVar& description) override;
    // Brings the parts up to date every frame.
    void tick(int ms) override;

    // The icon shows the image of that name in the current player's level section.
    virtual void setIconByName(const std::string& name);
    virtual void setIcon(const std::shared_ptr<Tovan2::Image>& image);
    virtual void setDescriptionText(const std::string& text);
    // A string-table id; the empty id empties the text without a look-up.
    virtual void setDescription(const std::string& id);
    virtual std::string getDescription() const;
    // Each setter refreshes only on a change.
    virtual void setStartValue(float value);
    virtual float getStartValue() const { return m_startValue; }
    virtual void setTargetValue(float value);
    virtual float getTargetValue() const { return m_targetValue; }
    // A change refreshes; a rise plays the gain sound when soundOnProgress is set.
    virtual void setValue(float value);
    virtual void incValue(float amount) { setValue(getValue() + amount); }
    virtual void decValue(float amount) { setValue(getValue() - amount); }
    virtual float getValue() const { return m_value; }
    // (value - start) / (target - start), not clamped; 1 when start and target are equal.
    virtual void setProgress(float progress);
    virtual float getProgress() const;
    virtual void setShowValue(bool show);
    virtual void setShowTarget(bool show);
    virtual void setShowDescription(bool show);
    virtual void setShowAsInteger(bool asInteger);
    virtual bool getShowValue() const { return m_showValue; }
    virtual bool getShowTarget() const { return m_showTarget; }
    virtual bool getShowDescription() const { return m_showDescription; }
    virtual bool getShowAsInteger() const { return m_showAsInteger; }
    // Texts and bar fade in, the curtain rises.
    virtual void activate();
    // The curtain comes down; texts and bar keep their alpha.
    virtual void deactivate();
    virtual void refresh();
    // Slides the curtain up (open) or down, 1000 ms for its whole height, from where it stands.
    virtual void setActive(bool open);
    // Fades texts and bar to alpha, 1000 ms for a full change.
    virtual void fadeTo(float alpha);

    bool getSoundOnProgress() const { return m_soundOnProgress; }
    void setSoundOnProgress(bool sound) { m_soundOnProgress = sound; }
    // The name the icon's image was set by ("name:section" for a level image); empty when the
    // icon shows something else.
    std::string getIconName() const;
    // The image of that name from any section, or "name:section"; the name is kept for getIconName.
    void setIconFromName(const std::string& name);
    // The value text as refresh writes it.
    std::string formatValueText() const;

    Tovan2::Label* getLabel() const { return m_label.get(); }
    Tovan2::Label* getValueLabel() const { return m_valueLabel.get(); }
    Tovan2::Sprite* getIconSprite() const { return m_icon.get(); }
    Tovan2::Sprite* getCurtain() const { return m_curtain.get(); }
    Tovan2::Sprite* getBar() const { return m_bar.get(); }
    float getCurtainBaseY() const { return m_curtainBaseY; }

    // The class "EventBar" on "Sprite" (registered first when missing) with its members.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    void setIconImageNamed(const std::shared_ptr<Tovan2::Image>& image, const std::string& name);

    Tovan2::SmartPtr<Tovan2::Label> m_label;
    Tovan2::SmartPtr<Tovan2::Label> m_valueLabel;
    Tovan2::SmartPtr<Tovan2::Sprite> m_icon;
    Tovan2::SmartPtr<Tovan2::Sprite> m_curtain;
    Tovan2::SmartPtr<Tovan2::Sprite> m_bar;
    float m_startValue = 0.0f;
    float m_targetValue = 0.0f;
    float m_value = 0.0f;
    float m_curtainBaseY = 0.0f;
    bool m_showValue = true;
    bool m_showTarget = true;
    bool m_showDescription = true;
    bool m_showAsInteger = true;
    bool m_soundOnProgress = true;
    std::shared_ptr<Tovan2::ModifierRoot> m_curtainRoot;
    std::shared_ptr<Tovan2::ModifierRoot> m_triggerRoot;
    // The icon image set by name, and that name.
    std::weak_ptr<Tovan2::Image> m_namedIcon;
    std::string m_iconName;
};
