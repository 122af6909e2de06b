/*
 * Lays out a message panel once, in the constructor, and afterwards only answers events and
 * paints. The wrapped lines decide the panel's height, and the buttons are placed from its
 * finished rectangle. handle() turns a key or a click into a button index. draw() paints from the
 * back forward, so it has to run after the dialog beneath has been drawn.
 */
#include "platform/dialog/DialogMessageBox.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace platform::dialog
{

namespace
{
const DialogColor Shade{0, 0, 0, 96};
const DialogColor Panel{246, 244, 238};
const DialogColor Border{70, 70, 80};
const DialogColor CaptionBar{52, 84, 150};
const DialogColor CaptionInk{255, 255, 255};
const DialogColor MessageInk{24, 24, 24};
const DialogColor ErrorSign{200, 40, 40};
const DialogColor InformationSign{40, 90, 190};

constexpr int Margin = 12;
constexpr int CaptionHeight = 22;
constexpr int SignSize = 24;
constexpr int ButtonWidth = 72;
constexpr int ButtonHeight = 26;
constexpr int ButtonGap = 8;
} // namespace

// The line height is held at 1 or more because the constructor divides by it, and a default-made
// font has 0.
DialogMessageBox::DialogMessageBox(const GlyphFont& font, int windowWidth, int windowHeight,
                                   std::string caption, std::string text, MessageIcon icon,
                                   const std::vector<std::string>& buttons)
    : m_caption(std::move(caption)), m_icon(icon), m_lineHeight(std::max(1, font.lineHeight()))
{
    // In a window 480 wide the panel gets 456 and the text 396, since three margins and the sign
    // come off.
    const int width = std::max(160, windowWidth - 2 * Margin);
    const int textWidth = width - 3 * Margin - SignSize;
    m_lines = font.wrap(text, textWidth);
    // Lines that cannot fit the window are left out rather than drawn outside it: those in the
    // middle, so the first (what failed) and the last (the system's reason) stay.
    const int fixed = CaptionHeight + 3 * Margin + ButtonHeight;
    // In a window 360 high with lines of 16, 360 - 24 - 84 leaves 252, which is room for 15 lines.
    const size_t room = static_cast<size_t>(std::max(1, (windowHeight - 2 * Margin - fixed) / m_lineHeight));
    if (m_lines.size() > room)
    {
        const size_t head = room > 2 ? 1 : 0;
        // With 9 lines and room for 5, head is 1: the second to fifth lines go, the first and the
        // last four stay.
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(head),
                      m_lines.end() - static_cast<std::ptrdiff_t>(room - head));
    }
    const int textHeight = std::max(SignSize, static_cast<int>(m_lines.size()) * m_lineHeight);
    const int height = fixed + textHeight;
    m_rect = {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};

    const std::vector<std::string> labels = buttons.empty() ? std::vector<std::string>{"OK"} : buttons;
    // The row ends one margin from the panel's right edge. No gap follows the last button, so one
    // is added back: two buttons take 2 * 80 - 8 = 152.
    int x = m_rect.x + m_rect.width - Margin - static_cast<int>(labels.size()) * (ButtonWidth + ButtonGap) +
            ButtonGap;
    const int y = m_rect.y + m_rect.height - Margin - ButtonHeight;
    for (size_t i = 0; i < labels.size(); ++i)
    {
        m_buttons.emplace_back(DialogRect{x, y, ButtonWidth, ButtonHeight}, labels[i], i == 0);
        x += ButtonWidth + ButtonGap;
    }
}

int DialogMessageBox::handle(const DialogEvent& event)
{
    if (event.kind == DialogEvent::Kind::Key)
    {
        // Keys answer with the first button, the plain acknowledgement: a further button (the
        // makers' page) is only ever pressed on purpose.
        const bool answers = event.key == DialogEvent::KeyName::Return ||
                             event.key == DialogEvent::KeyName::Space ||
                             event.key == DialogEvent::KeyName::Escape;
        return answers ? 0 : -1;
    }
    int pressed = -1;
    // The loop goes on after a hit, and handle() stands first in the condition, because each
    // button needs the event to keep its hover and press flags right.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].handle(event) && pressed < 0)
            pressed = static_cast<int>(i);
    return pressed;
}

void DialogMessageBox::draw(DialogWindow& window) const
{
    // The shade is partly transparent and darkens what is already there, so drawing twice without
    // a clear() between darkens it further.
    window.fillRect({0, 0, window.width(), window.height()}, Shade);
    window.fillRect(m_rect, Panel);
    window.frameRect(m_rect, Border);
    window.fillRect({m_rect.x + 1, m_rect.y + 1, m_rect.width - 2, CaptionHeight - 1}, CaptionBar);
    const int captionY = m_rect.y + (CaptionHeight - window.font().lineHeight()) / 2;
    window.drawText(m_rect.x + 8, captionY, m_caption, CaptionInk);

    const int top = m_rect.y + CaptionHeight + Margin;
    const DialogRect sign{m_rect.x + Margin, top, SignSize, SignSize};
    window.fillRect(sign, m_icon == MessageIcon::Error ? ErrorSign : InformationSign);
    const std::string mark = m_icon == MessageIcon::Error ? "!" : "i";
    window.drawText(sign.x + (SignSize - window.font().measure(mark)) / 2,
                    sign.y + (SignSize - window.font().lineHeight()) / 2, mark, CaptionInk);

    int y = top;
    for (const std::string& line : m_lines)
    {
        window.drawText(sign.x + SignSize + Margin, y, line, MessageInk);
        y += m_lineHeight;
    }
    for (const DialogButton& button : m_buttons)
        button.draw(window);
}

} // namespace platform::dialog
