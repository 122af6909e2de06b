#pragma once
// The engine's slider: a sprite whose image is the track, with a thumb button that moves along a
// straight segment from a minimum to a maximum position, and optional decrease and increase buttons
// at the track's ends. The thumb's place maps linearly to a value between minValue and maxValue;
// every change made by the pointer or the step buttons is reported as "valueChanged".
//
// The slider works in its own unrotated, unscaled space: pointer positions are taken relative to
// its origin on screen. The thumb sits on a holder node, which is what moves; the thumb's own input
// is switched off, so that the slider alone handles the mouse over it.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "engine/scene/gui/iGuiMethod.h"
#include "engine/scene/input/iInputListener.h"
#include "engine/scene/sprite/Sprite.h"

namespace Tovan2
{

class Button;

class Slider : public Sprite, public iInputListener, public iGuiMethod
{
public:
    // Value 0 in the range 0 to 1, enabled, horizontal, every position 0, no buttons; the thumb
    // holder exists but is linked by the first load.
    Slider();
    Slider(const Slider&) = delete;
    Slider& operator=(const Slider&) = delete;
    ~Slider() override;

    // ---- node face ----

    // The sprite's keys, then "enabled", "minvalue", "maxvalue", "vertical", "minx", "miny",
    // "maxx", "maxy", "button", "incbutton" and "decbutton". Without any of the four positions
    // the track is computed from the sizes.
    void loadFromProperties(const PropertyNode* node) override;
    // The sprite's and the input keys, then "button", "enabled", "vertical", the positions, the
    // range and "value"; then the thumb and the step buttons are placed.
    void set(const LuaVar& description) override;
    // Every default back; the thumb and the step buttons are dropped, the holder stays.
    void reset() override;
    // The sprite's and the input keys, then the slider's keys that differ from the defaults.
    void saveToLua(LuaVar& table) override;
    bool isInputListener() const override { return true; }
    bool isInside(float x, float y) override { return Sprite::isInside(x, y); }

    // ---- input face ----

    bool resetInputSettings() override;
    void loadFromLua(const LuaVar& table) override { set(table); }
    // A press on the thumb or the track grabs the thumb and drags it to the pointer.
    bool onMouseLeftDown(const MouseMessageData* data) override;
    // Drags a grabbed thumb; otherwise tracks whether the pointer is over the thumb.
    bool onMouseMove(const MouseMessageData* data) override;
    // Lets the thumb go; the value stays where the last drag put it.
    bool onMouseLeftUp(const MouseMessageData* data) override;
    // Lets a grabbed thumb go, so that a drag never outlives the input.
    void onInputLost() override;

    // ---- value ----

    // Stores the value (not clamped) and places the thumb; reports "valueChanged" when it changed.
    void setValue(float value);
    float getValue() const { return m_value; }
    // Each re-places the thumb; nothing is reported.
    void setMinValue(float value);
    void setMaxValue(float value);
    float getMinValue() const { return m_minValue; }
    float getMaxValue() const { return m_maxValue; }
    // One tenth of the range up or down, capped at the range's ends.
    void stepUp();
    void stepDown();

    // ---- layout ----

    // Orientation only; nothing is laid out again.
    void setVertical(bool vertical) { m_vertical = vertical; }
    bool isVertical() const { return m_vertical; }
    // The thumb is not moved.
    void setMinPos(float x, float y);
    void setMaxPos(float x, float y);
    PointF getMinPos() const { return PointF(m_minX, m_minY); }
    PointF getMaxPos() const { return PointF(m_maxX, m_maxY); }
    // The track's middle line, half a thumb in from each end; the minimum is left or at the top.
    void computeTrack();
    // The thumb holder at the value's place on the segment; no clamping.
    void updateThumbPosition();
    // The decrease button before the track's start and the increase button after its end.
    void placeStepButtons();
    // The thumb holder to the segment point nearest the pointer (less the grab offset), and the
    // value from that point; reported even when the value stays.
    void dragTo(float x, float y);
    // The track's size, plus the step buttons along the slider's axis.
    float getTotalWidth() const;
    float getTotalHeight() const;

    // ---- state ----

    // Passed on to the thumb and the step buttons.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    Button* getButton() const { return m_button.get(); }
    Button* getIncreaseButton() const { return m_increaseButton.get(); }
    Button* getDecreaseButton() const { return m_decreaseButton.get(); }
    GameNode* getThumbHolder() const { return m_thumbHolder.get(); }

    // The native callbacks of the step buttons: the target's stepUp / stepDown.
    static void stepUpCallback(BaseObject* target, BaseObject* argument);
    static void stepDownCallback(BaseObject* target, BaseObject* argument);

    // The class "Slider" (base "Sprite", registered first when missing) with its methods.
    static void registerLuaClass(LuaState& host);

    static std::shared_ptr<Factory> createFactory();

private:
    // Hands the thumb's mouse handling to the slider, links it under the holder and places it.
    void attachThumb();
    // The new thumb replaces the old one, which is marked obsolete.
    void replaceThumb(Button* thumb);
    // A new step button of that kind replaces the old one and reports to stepUp or stepDown.
    void replaceStepButton(SmartPtr<Button>& slot, Button* button, GuiCallback callback);
    void adoptThumbHolder();
    void deliverValueChanged();
    bool isInsideThumb(float x, float y) const;
    bool isThumbPressed() const;
    void setThumbFlag(int flag, bool on);

    bool m_enabled = true;
    float m_value = 0.0f;
    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    bool m_vertical = false;
    float m_minX = 0.0f;
    float m_minY = 0.0f;
    float m_maxX = 0.0f;
    float m_maxY = 0.0f;
    PointF m_grabOffset;
    SmartPtr<GameNode> m_thumbHolder;
    SmartPtr<Button> m_button;
    SmartPtr<Button> m_increaseButton;
    SmartPtr<Button> m_decreaseButton;
};

} // namespace Tovan2
