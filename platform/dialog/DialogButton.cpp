/*
 * Turns mouse events into hover and press flags and paints the button from them. handle() changes
 * the flags and draw() only reads them, so a change shows once the owner draws again.
 */
#include "platform/dialog/DialogButton.h"

#include <utility>

namespace platform::dialog
{

namespace
{
const DialogColor Face{236, 233, 226};
const DialogColor FaceHovered{248, 246, 240};
const DialogColor FacePressed{208, 204, 196};
const DialogColor Edge{96, 92, 86};
const DialogColor DefaultEdge{40, 60, 120};
const DialogColor Ink{24, 24, 24};
const DialogColor GreyInk{150, 150, 150};
} // namespace

DialogButton::DialogButton(const DialogRect& rect, std::string text, bool isDefault)
    : m_rect(rect), m_text(std::move(text)), m_default(isDefault)
{
}

void DialogButton::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Both flags go, so a press begun before disabling cannot end as a click after the button is
    // enabled again.
    if (!enabled)
        m_hovered = m_pressed = false;
}

bool DialogButton::handle(const DialogEvent& event)
{
    if (!m_enabled)
        return false;
    const bool inside = m_rect.contains(event.x, event.y);
    switch (event.kind)
    {
    case DialogEvent::Kind::MouseMove:
        m_hovered = inside;
        return false;
    case DialogEvent::Kind::MouseDown:
        m_hovered = inside;
        m_pressed = inside;
        return false;
    case DialogEvent::Kind::MouseUp:
    {
        // Read before m_pressed is reset. A press that began elsewhere, or a release outside the
        // rectangle, gives no click.
        const bool clicked = m_pressed && inside;
        m_pressed = false;
        m_hovered = inside;
        return clicked;
    }
    default:
        return false;
    }
}

void DialogButton::draw(DialogWindow& window) const
{
    // A held button looks pressed only while the mouse is over it; dragging off shows the plain
    // face, coming back the pressed one.
    const DialogColor face = !m_enabled               ? Face
                             : m_pressed && m_hovered ? FacePressed
                             : m_hovered              ? FaceHovered
                                                      : Face;
    window.fillRect(m_rect, face);
    window.frameRect(m_rect, m_default && m_enabled ? DefaultEdge : Edge);
    if (m_default && m_enabled)
        window.frameRect({m_rect.x + 1, m_rect.y + 1, m_rect.width - 2, m_rect.height - 2}, DefaultEdge);
    const GlyphFont& font = window.font();
    // Half the spare room goes on the left: a text 40 wide in a button 72 wide starts 16 in.
    const int textX = m_rect.x + (m_rect.width - font.measure(m_text)) / 2;
    const int textY = m_rect.y + (m_rect.height - font.lineHeight()) / 2;
    window.drawText(textX, textY, m_text, m_enabled ? Ink : GreyInk);
}

} // namespace platform::dialog
