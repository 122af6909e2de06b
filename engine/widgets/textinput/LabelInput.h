#pragma once
// The single-line text entry field: a sprite (its image is the field's background) that shows its
// text through a label and a blinking cursor sprite, takes keys and the mouse, and reports a
// changed text ("textChanged") and the keys Return, Escape and Tab ("onReturn", "onEscape",
// "onTab"). It keeps a selection (mouse, Shift, double-clicked words), talks to the clipboard
// (Ctrl+A, C, X, V), filters characters, limits the length in characters and the width in pixels,
// and can mask its text as a password.
//
// Every index, length and position counts characters (code points), never bytes. A password
// field never puts its text on the clipboard.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/text/UTF8String.h"
#include "engine/scene/gui/iGuiMethod.h"
#include "engine/scene/input/CursorRequest.h"
#include "engine/scene/input/iInputListener.h"
#include "engine/scene/sprite/Sprite.h"

#include <memory>

namespace Tovan2
{

class Label;
class ModifierBlink;

class LabelInput : public Sprite, public iInputListener, public iGuiMethod
{
public:
    // The system I-beam's cursor id.
    static constexpr int32_t IBEAM_CURSOR_ID = 3;
    static constexpr int DEFAULT_BLINK_MS = 500;

    // Empty, unfocused, without label, caption or cursor; announces itself on the message bus.
    LabelInput(float x = 0.0f, float y = 0.0f, float width = 0.0f, float height = 0.0f);
    LabelInput(const LabelInput&) = delete;
    LabelInput& operator=(const LabelInput&) = delete;
    // Announces its end on the bus, withdraws the I-beam claim and stops the blink.
    ~LabelInput() override;

    // ---- node face ----

    // The sprite's keys, then the input's ("maxlength", "text" unfiltered, "label", "caption",
    // "cursorimage" with "section", ...).
    void loadFromProperties(const PropertyNode* node) override;
    // The sprite's keys, the input keys, then the input's own in a fixed order.
    void set(const LuaVar& description) override;
    // Back to the constructor's state; the base callback keeps its target and native callback.
    void reset() override;
    // The background, then the selection box under the label's transform; children draw after.
    void draw(Graphics& graphics) override;
    // Inside the own quad or inside the label.
    bool isInside(float x, float y) override;
    bool isInputListener() const override { return true; }
    // Withdraws the I-beam claim (hidden or removed inputs).
    void cancelInput() override;

    // ---- input face ----

    bool resetInputSettings() override;
    // Also the drawing settings' reader: loading through any base loads the whole input.
    void loadFromLua(const LuaVar& table) override;
    bool onKeyDown(const KeyboardMessageData* data) override;
    bool onKeyUp(const KeyboardMessageData* data) override;
    bool onChar(const KeyboardMessageData* data) override;
    bool onMouseMove(const MouseMessageData* data) override;
    bool onMouseLeftDown(const MouseMessageData* data) override;
    bool onMouseLeftUp(const MouseMessageData* data) override;
    void onInputLost() override { cancelInput(); }

    // ---- editing ----

    const UTF8String& getText() const { return m_text; }
    // Filters the text, cuts it from its end to the width limit, shows it and reports a change.
    // The length limit is not applied: scripts may set longer texts.
    void setText(const UTF8String& text);
    // Replaces the selection (or inserts at the cursor) with the allowed characters of the text;
    // an edit beyond the length or width limit is refused whole.
    void insertText(const UTF8String& text);
    void insertCharacter(uint32_t c);
    // Removes the selection, or the character before (backward) or after the cursor.
    void deleteCharacter(bool backward);
    // Moves the cursor (clamped); extend drags the selection end the cursor stands at, collapse
    // (without extend) drops the selection.
    void moveCursor(int index, bool extend, bool collapse);
    // The word under the point, with a following space or tab but not a period or comma.
    void selectWordAt(float x, float y);
    // The character boundary nearest to a screen point.
    int characterIndexAt(float x, float y);
    // The label's font can show it and the filter (when set) holds it.
    bool isCharacterAllowed(uint32_t c);
    UTF8String filterText(const UTF8String& text);
    UTF8String getSelectedText() const;
    bool hasSelection() const { return m_selectionStart != m_selectionEnd; }

    // Focus is not exclusive. With a cursor sprite, losing it moves the cursor to the end and
    // gaining it announces the focus on the bus.
    void setFocused(bool focused);
    bool isFocused() const { return m_focused; }

    // ---- cursor ----

    // The first image creates the cursor sprite; none removes it with its blink.
    void setCursorImage(const std::shared_ptr<Image>& image);
    // Stores both times and applies them to a running blink at once. Both 0 shows the cursor
    // steadily instead of blinking.
    void setBlinkDurations(int on, int off);
    void restartBlink();
    void placeCursorSprite();

    // ---- plain access ----

    Label* getLabel() const { return m_label.get(); }
    Label* getCaption() const { return m_caption.get(); }
    Sprite* getCursorSprite() const { return m_cursorSprite.get(); }
    const std::shared_ptr<ModifierBlink>& getBlinkModifier() const { return m_blinkModifier; }
    int getCursorIndex() const { return m_cursorIndex; }
    int getSelectionStart() const { return m_selectionStart; }
    int getSelectionEnd() const { return m_selectionEnd; }
    float getSelectionStartX() const { return m_selectionStartX; }
    float getSelectionEndX() const { return m_selectionEndX; }
    const UTF8String& getFilter() const { return m_filter; }
    void setFilter(const UTF8String& filter) { m_filter = filter; }
    bool isPassword() const { return m_password; }
    void setPassword(bool password);
    const UTF8String& getPasswordMask() const { return m_passwordMask; }
    void setPasswordMask(const UTF8String& mask);
    int getMaxLength() const { return m_maxLength; }
    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    int getMaxWidth() const { return m_maxWidth; }
    void setMaxWidth(int maxWidth) { m_maxWidth = maxWidth; }
    int getDurationOn() const { return m_durationOn; }
    int getDurationOff() const { return m_durationOff; }
    const Color& getSelectionColor() const { return m_selectionColor; }
    const Color& getBorderColor() const { return m_borderColor; }
    float getCursorX() const { return m_cursorX; }
    float getCursorY() const { return m_cursorY; }
    bool isCursorClaimed() const { return m_cursorRequest.isActive(); }
    iGuiMethod& getReturnCallback() { return m_returnCallback; }
    iGuiMethod& getEscapeCallback() { return m_escapeCallback; }
    iGuiMethod& getTabCallback() { return m_tabCallback; }

    // The class "LabelInput" (base "Sprite", registered first when missing); no methods of its own.
    static void registerLuaClass(LuaState& host);

    static std::shared_ptr<Factory> createFactory();

private:
    // The text the label shows: the text, or the mask once per character in password mode.
    UTF8String shownText(const UTF8String& text) const;
    // A measure (Font::eMeasure) of the first count characters of the shown text.
    float textPosition(int count, int which) const;
    // The label's measure of a text; 0 without a label.
    float measure(const UTF8String& text, int which) const;
    void updateSelection();
    void collapseSelection();
    // Left, Right or Delete held: one step per key-down message.
    void stepHeldKey(bool shift);
    void copySelection();
    void wantCursor(bool wanted);
    void releaseCursorShape() { wantCursor(false); }
    // Delivers the event through the interface with the field of the own Lua table.
    void deliver(iGuiMethod& method, const char* field);
    void cancelBlink();
    // Makes the blink modifier for the current times (none for 0 and 0).
    void startBlink();
    void setDefaults();
    void sendMessage(int32_t id);
    // Replaces the label or the caption: the old one is marked obsolete, a parentless new one
    // becomes the last child.
    void replaceLabel(SmartPtr<Label>& slot, const SmartPtr<Label>& label);
    void readInputLua(const LuaVar& description);
    void readInputProperties(const PropertyNode& node);

    UTF8String m_text;
    UTF8String m_filter;
    bool m_focused = false;
    bool m_password = false;
    UTF8String m_passwordMask;
    bool m_leftHeld = false;
    bool m_rightHeld = false;
    bool m_deleteHeld = false;
    bool m_mouseSelecting = false;
    bool m_wordSelected = false;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    int m_leftOffset = 0;
    int m_topOffset = 0;
    int m_rightOffset = 0;
    int m_bottomOffset = 0;
    float m_selectionStartX = 0.0f;
    float m_selectionEndX = 0.0f;
    Color m_selectionColor;
    Color m_borderColor;
    int m_maxLength = -1;
    int m_cursorIndex = 0;
    SmartPtr<Sprite> m_cursorSprite;
    float m_cursorX = 0.0f;
    float m_cursorY = 0.0f;
    int m_durationOn = DEFAULT_BLINK_MS;
    int m_durationOff = DEFAULT_BLINK_MS;
    int m_maxWidth = -1;
    iGuiMethod m_returnCallback;
    iGuiMethod m_escapeCallback;
    iGuiMethod m_tabCallback;
    SmartPtr<Label> m_label;
    std::shared_ptr<ModifierBlink> m_blinkModifier;
    SmartPtr<Label> m_caption;
    CursorRequest m_cursorRequest;
};

} // namespace Tovan2
