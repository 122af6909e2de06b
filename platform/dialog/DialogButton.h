#pragma once
// A push button painted by the installer's window: a framed face with its text in the middle.
// It is clicked when the left button goes down and comes up on it, or by its key.
#include "platform/dialog/DialogWindow.h"

#include <string>

namespace platform::dialog
{

class DialogButton
{
public:
    DialogButton() = default;
    DialogButton(const DialogRect& rect, std::string text, bool isDefault);

    const std::string& text() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }
    bool isEnabled() const { return m_enabled; }
    // A disabled button is drawn grey and neither tracks nor clicks.
    void setEnabled(bool enabled);
    const DialogRect& rect() const { return m_rect; }

    // Follows the mouse; true when the event completes a click.
    bool handle(const DialogEvent& event);
    void draw(DialogWindow& window) const;

private:
    DialogRect m_rect;
    std::string m_text;
    bool m_default = false;
    bool m_enabled = true;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace platform::dialog
