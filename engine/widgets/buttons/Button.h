#pragma once
// The engine's clickable widget: a sprite whose frame follows the pointer and the mouse button
// (normal, over, pressed, disabled), that plays named sounds on entering, pressing and pressing
// while disabled, claims the hand pointer while it is active under the pointer, can be fired from
// the keyboard by its fire keys, and reports a click to its Lua "onClick" or to a native callback.
// Switches, text buttons and address buttons derive from it.
//
// Frames: with the highlight frame the image holds normal, over, pressed and disabled in frames 0
// to 3; without it normal, pressed and disabled in frames 0 to 2. The hit mask is always tested
// against frame 0.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/render/masks/iHitMask.h"
#include "engine/scene/gui/iGuiMethod.h"
#include "engine/scene/input/CursorRequest.h"
#include "engine/scene/input/iInputListener.h"
#include "engine/scene/sprite/Sprite.h"

#include <functional>
#include <memory>
#include <string>

namespace Tovan2
{

class Button : public Sprite, public iInputListener, public iGuiMethod, public iHitMask
{
public:
    // Bits of the state.
    enum : int
    {
        stateOver = 1,
        statePressed = 2,
        stateDisabled = 4,
        stateChecked = 8,
    };
    // The window shows the hand pointer for this cursor id.
    static constexpr int32_t HAND_CURSOR_ID = 2;

    // At (x, y) showing the image; clicks go to the callback with the target when no Lua "onClick"
    // is callable. Target, callback and image may be null.
    Button(float x, float y, BaseObject* target, GuiCallback callback, std::shared_ptr<Image> image);
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;
    // Withdraws an active cursor claim.
    ~Button() override;

    // ---- node face ----

    // The sprite's and the hit mask's keys, then "enabled", "highlightFrame", the sounds and
    // "firekey" (which replaces the fire keys).
    void loadFromProperties(const PropertyNode* node) override;
    // The sprite's, the hit mask's and the input keys, then "enabled", "highlightFrame", the sounds,
    // "fireKey" (a list of entries, or one entry as a text; appended) and "onClick" (code text or
    // a callable).
    void set(const LuaVar& description) override;
    // Sprite and mask reset, input flags back to the defaults, state 0, cursor claim withdrawn, no
    // fire keys, an empty sound table. Keeps the highlight-frame setting and the Lua "onClick".
    void reset() override;
    // The sprite's keys, the mask threshold and the input keys, then the button's.
    void saveToLua(LuaVar& table) override;
    // The hit mask's own save of its threshold stays reachable on a const button.
    using iHitMask::saveToLua;
    // On the quad and not a miss of the hit mask (no mask counts as a hit).
    bool isInside(float x, float y) override;
    bool isInputListener() const override { return true; }
    // Hidden, obsolete or cut off from input: over and pressed end, the cursor claim goes.
    void cancelInput() override { loseInput(); }
    // The sprite's keywords, then "enabled": the button is enabled or disabled when the animation
    // reaches that step.
    void parseAnimation(std::shared_ptr<Modifier>& out, AnimTree* tree, const LuaVar& description,
                        int durationMs) override;
    // A new image shows the frame of the current state.
    void setImage(const std::shared_ptr<Image>& image) override;

    // ---- operations added by the button ----

    // Claims or releases the hand pointer and shows the frame of the current state.
    virtual void updateFrame();
    // Whether the button takes the code; every code for a plain button.
    virtual bool acceptsCode(int code);
    virtual void setEnabled(bool enabled);
    // Sets or clears the state bit; a change updates the frame.
    virtual void setStateFlag(int flag, bool on);
    // Plays the sound named under the id in the sound table, from the table's "section"; nothing
    // without a section, a name or the sound.
    virtual void playSound(const std::string& id);

    // ---- input face ----

    // The listener's own reset and load are the whole button's.
    bool resetInputSettings() override;
    void loadFromLua(const LuaVar& table) override { set(table); }
    bool onKeyDown(const KeyboardMessageData* data) override;
    bool onKeyUp(const KeyboardMessageData* data) override;
    bool onChar(const KeyboardMessageData* data) override;
    bool onMouseMove(const MouseMessageData* data) override;
    bool onMouseLeftDown(const MouseMessageData* data) override;
    bool onMouseLeftUp(const MouseMessageData* data) override;
    void onInputLost() override { loseInput(); }

    // ---- hit mask face ----

    // The mask's load is the whole button's.
    void loadFromProperties(const PropertyNode& node, ResourceManagerBase* resources) override;
    void loadFromLua(const LuaVar& table, ResourceManagerBase* resources) override;
    // The image's first frame, whatever frame is shown; none without frames.
    std::shared_ptr<ImageFrame> getImageFrame() override;
    // The drawing settings' frame stays reachable on a const button.
    using GraphicsSettings::getImageFrame;

    // ---- plain operations ----

    // The shown frame is the sprite's; the hit mask's frame stays 0.
    using Sprite::getFrame;
    using Sprite::setFrame;

    int getState() const { return m_state; }
    bool isEnabled() const { return (m_state & stateDisabled) == 0; }
    bool hasHighlightFrame() const { return m_highlightFrame; }
    void setHighlightFrame(bool highlight) { m_highlightFrame = highlight; }
    // A non-empty name sets the sound of the id (making the table when needed); an empty one
    // removes it.
    void setSoundId(const std::string& id, const std::string& name);
    const LuaVar& getSounds() const { return m_sounds; }
    const ROVodiru<KeyStroke>& getFireKeys() const { return m_fireKeys; }
    // Appends the key of a fire-key entry: "#" and hexadecimal digits give that code, any other
    // text the code of its first character. An empty entry adds nothing.
    void addFireKey(const std::string& entry);
    const CursorRequest& getCursorRequest() const { return m_cursorRequest; }
    // The answer of a native owner that answers the button's clicks itself (a dialog's own
    // button): a click runs it in place of the Lua "onClick", whatever a script put there later.
    // Null gives the clicks back to the Lua "onClick".
    void setOwnClick(std::function<void()> answer) { m_ownClick = std::move(answer); }
    bool hasOwnClick() const { return static_cast<bool>(m_ownClick); }

    // The class "Button" (base "Sprite", registered first when missing) with its members.
    static void registerLuaClass(LuaState& host);

    // Makes buttons for the object factory.
    static std::shared_ptr<Factory> createFactory();

protected:
    // Reports a click: the owner's answer when one is set, else the Lua "onClick" when callable,
    // else the native callback.
    void fireClick();
    // Runs the owner's answer; false when none is set.
    bool runOwnClick();
    // The button's Lua field of that name; nil without one.
    LuaVar getLuaField(const char* name) const;
    // Whether the key stroke is one of the fire keys.
    bool isFireKey(const KeyStroke& key) const;

private:
    void loseInput();
    // The sound table, made on first use; false when there is no Lua state to make it in.
    bool ensureSoundTable();

    CursorRequest m_cursorRequest;
    int m_state = 0;
    LuaVar m_sounds;
    ROVodiru<KeyStroke> m_fireKeys;
    bool m_highlightFrame = true;
    std::function<void()> m_ownClick;
};

} // namespace Tovan2
