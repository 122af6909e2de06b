#pragma once
// A message box inside the installer's window: a framed panel over the dimmed dialog with a
// caption, an error or information sign, the wrapped text and one or more buttons. While it is
// shown it takes every event; Return, Space and Escape press the first button.
#include "platform/dialog/DialogButton.h"

#include <string>
#include <vector>

namespace platform::dialog
{

enum class MessageIcon
{
    Information,
    Error,
};

class DialogMessageBox
{
public:
    // Laid out centred in a window of the given size, with the window's font.
    DialogMessageBox(const GlyphFont& font, int windowWidth, int windowHeight, std::string caption,
                     std::string text, MessageIcon icon, const std::vector<std::string>& buttons);

    // The index of the button the event pressed, or -1.
    int handle(const DialogEvent& event);
    void draw(DialogWindow& window) const;

    const DialogRect& rect() const { return m_rect; }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::string m_caption;
    MessageIcon m_icon;
    std::vector<std::string> m_lines;
    std::vector<DialogButton> m_buttons;
    DialogRect m_rect;
    int m_lineHeight = 0;
};

} // namespace platform::dialog
