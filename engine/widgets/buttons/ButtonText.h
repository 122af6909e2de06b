#pragma once
// A button that shows a caption instead of an image: a label held as its child, centred on the
// button's box, whose text colour follows the button's state. The button never draws its image;
// it can draw a thin box (black inside, white around it) over its area instead.
//
// Caption, colours and the box setting belong to the look, not to the saved state: reset and
// saveToLua are the plain button's.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Color.h"
#include "engine/widgets/buttons/Button.h"

namespace Tovan2
{

class Label;

class ButtonText : public Button
{
public:
    // No target, callback or image; no hit mask; default colours and the box on.
    ButtonText();
    ~ButtonText() override;

    // ---- node face ----

    // The button's keys, then "textcolor", "highlightcolor", "pressedcolor", "disabledcolor"
    // (0xRRGGBB texts), "drawbox" and the "label" node that becomes the caption.
    void loadFromProperties(const PropertyNode* node) override;
    // The button's keys, then "textColor", "highlightColor", "pressedColor", "disabledColor",
    // "drawBox" and the "label" description that becomes the caption.
    void set(const LuaVar& description) override;
    // The box outline when it is on; never the image. The caption draws itself as a child.
    void draw(Graphics& graphics) override;

    // ---- button face ----

    // The button's frame and cursor, then the caption's colour for the state.
    void updateFrame() override;

    // ---- plain operations ----

    void setDrawBox(bool drawBox) { m_drawBox = drawBox; }
    bool isDrawBox() const { return m_drawBox; }
    // Without a caption the text is empty and setting it does nothing.
    void setCaption(const UTF8String& text);
    UTF8String getCaption() const;
    Label* getLabel() const { return m_caption.get(); }
    // Each takes the colour's red, green and blue (the state colour keeps its alpha) and shows the
    // change at once.
    void setTextColor(const Color& color) { setStateColor(m_textColor, color); }
    void setHighlightColor(const Color& color) { setStateColor(m_highlightColor, color); }
    void setPressedColor(const Color& color) { setStateColor(m_pressedColor, color); }
    void setDisabledColor(const Color& color) { setStateColor(m_disabledColor, color); }
    const Color& getTextColor() const { return m_textColor; }
    const Color& getHighlightColor() const { return m_highlightColor; }
    const Color& getPressedColor() const { return m_pressedColor; }
    const Color& getDisabledColor() const { return m_disabledColor; }
    // The colour the caption shows in the current state.
    const Color& getStateColor() const;
    // Makes the node the caption, centred on the box, and drops the earlier caption from the scene
    // graph. A node that is no label changes nothing (and goes when its last reference goes).
    void placeCaption(const SmartPtr<FactoryNode>& node);

    // The class "ButtonText" (base "Button", registered first when missing) with its members.
    static void registerLuaClass(LuaState& host);

    // Makes text buttons for the object factory.
    static std::shared_ptr<Factory> createFactory();

private:
    void setStateColor(Color& stateColor, const Color& color);

    SmartPtr<Label> m_caption;
    Color m_textColor{0.0f, 0.0f, 0.0f};
    Color m_highlightColor{0.0f, 0.4f, 0.6f};
    Color m_pressedColor{0.0f, 0.2f, 0.4f};
    Color m_disabledColor{0.5f, 0.5f, 0.5f};
    bool m_drawBox = true;
};

} // namespace Tovan2
