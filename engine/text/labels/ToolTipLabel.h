#pragma once
// The usual tooltip label: a label drawn on a filled box with a one-pixel border. It wraps its text
// at tipMaxWidth and then narrows itself to its widest line; the box reaches `padding` beyond the
// text on every side.
#include "engine/text/labels/Label.h"

namespace Tovan2
{

class ToolTipLabel : public Label
{
public:
    // Without a font, pad style "none".
    ToolTipLabel();

    // The label's keys, then "backgroundcolor", "bordercolor" (0xRRGGBB), "padding" and "maxwidth".
    void loadFromProperties(const PropertyNode* node) override;
    // The label's keys, then "backgroundColor", "borderColor", "padding" and "maxWidth".
    void set(const LuaVar& description) override;
    // The border, the box inside it, then the text; the box takes the label's alpha.
    void draw(Graphics& graphics) override;
    // On a tooltip label the tooltip operation shows the text (showText).
    void setTooltip(const UTF8String& text) override;

    // Wraps at tipMaxWidth (when above 0), then narrows maxWidth to the laid-out text.
    void showText(const UTF8String& text);

    const Color& getBackgroundColor() const { return m_backgroundColor; }
    const Color& getBorderColor() const { return m_borderColor; }
    float getPadding() const { return m_padding; }
    float getTipMaxWidth() const { return m_tipMaxWidth; }

    // The class "ToolTipLabel" (base "Label").
    static void registerLuaClass(LuaState& host);

    static std::shared_ptr<Factory> createFactory();

private:
    // A wrapping width turns word wrapping on.
    void wrapWhenBounded();

    Color m_backgroundColor = Color::fromColor32(0xFFFFFFE1u);
    Color m_borderColor = Color::BLACK;
    float m_padding = 3.0f;
    float m_tipMaxWidth = 0.0f;
};

} // namespace Tovan2
