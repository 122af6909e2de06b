// The text input's editing: filtering, limits, the selection, the keys, the mouse and the
// clipboard.
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/system/KeyCodes.h"
#include "engine/core/system/PlatformHelpers.h"
#include "engine/text/fonts/Font.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/textinput/LabelInput.h"

#include <algorithm>
#include <cmath>

namespace Tovan2
{

namespace
{

// Word separators of the double click.
const UTF8String WORD_SEPARATORS("\t., ");

// The length itself is a valid index, because the cursor may stand after the last character. For a
// text of 4 characters, 9 becomes 4 and -1 becomes 0.
int clampIndex(int index, const UTF8String& text)
{
    return std::max(0, std::min(index, text.length()));
}

// The text without the characters [start, end) after clamping; unchanged for an empty range.
UTF8String withoutRange(const UTF8String& text, int start, int end)
{
    UTF8String out = text;
    // Callers may pass ends outside the text: Backspace at the very start asks for [-1, 0), which
    // clamps to an empty range and removes nothing.
    const int from = std::max(start, 0);
    const int to = std::min(end, text.length());
    if (from < to)
        out.erase(from, to - from);
    return out;
}

} // namespace

// ---- measuring and filtering ----

UTF8String LabelInput::shownText(const UTF8String& text) const
{
    if (!m_password)
        return text;
    // The mask is repeated once per character, so three characters with the mask "*" show as
    // "***".
    UTF8String shown;
    for (int i = text.length(); i > 0; --i)
        shown.append(m_passwordMask);
    return shown;
}

float LabelInput::measure(const UTF8String& text, int which) const
{
    return m_label ? m_label->measureText(text, which) : 0.0f;
}

float LabelInput::textPosition(int count, int which) const
{
    if (!m_label)
        return 0.0f;
    // The whole shown text is passed along with the count, so the result is the position inside
    // the full line, masked in password mode.
    return m_label->measureText(shownText(m_text), which, count);
}

bool LabelInput::isCharacterAllowed(uint32_t c)
{
    // Without a font only control characters are refused before the filter.
    const std::shared_ptr<Font> font = m_label ? m_label->getFont() : nullptr;
    // With a font, its ability to show the character decides alone at this step; the control
    // ranges are tested only when there is none.
    if (font ? !font->canDisplay(c) : (c < 0x20 || (c >= 0x7F && c <= 0x9F)))
        return false;
    // An empty filter lets everything through.
    return m_filter.empty() || m_filter.findChar(c) != -1;
}

UTF8String LabelInput::filterText(const UTF8String& text)
{
    UTF8String out;
    // Refused characters are dropped one by one and the others keep their order; the text as a
    // whole is not rejected.
    for (UTF8String::Iterator it(text); !it.atEnd(); ++it)
    {
        if (isCharacterAllowed(it.codepoint()))
            out.appendCodepoint(it.codepoint());
    }
    return out;
}

UTF8String LabelInput::getSelectedText() const
{
    // Relies on start not being above end, which updateSelection restores by swapping.
    return m_text.substr(m_selectionStart, m_selectionEnd - m_selectionStart);
}

// ---- editing ----

void LabelInput::setText(const UTF8String& text)
{
    UTF8String filtered = filterText(text);
    UTF8String shown = shownText(filtered);
    // A shown text that is not empty means the filtered text is not empty either, so the division
    // below cannot be by zero.
    if (m_maxWidth > 0 && m_label && !shown.empty())
    {
        // A character goes with all of its mask, so a mask of several characters never leaves
        // more text than it shows. Widths only grow with more characters: a bisection finds the
        // cut, so a long text costs a few measurements rather than one per character.
        const int unit = shown.length() / filtered.length();
        int low = 0;
        int high = filtered.length();
        while (low < high)
        {
            // Rounding up is needed because low moves to middle itself: with low 3 and high 4,
            // rounding down would give 3 again and the loop would not end.
            const int middle = low + (high - low + 1) / 2;
            if (m_label->measureText(shown, Font::MeasureInkRight, middle * unit) > float(m_maxWidth))
                high = middle - 1;
            else
                low = middle;
        }
        // One character more than the bisection found is kept, and the loop below then measures
        // the cut text itself. If 6 characters fit, 7 are kept and characters are erased from the
        // end until the width holds.
        filtered = filtered.substr(0, std::min(filtered.length(), low + 1));
        shown = shownText(filtered);
        while (!shown.empty() && measure(shown, Font::MeasureInkRight) > float(m_maxWidth))
        {
            filtered.erase(filtered.length() - 1, 1);
            shown = shownText(filtered);
        }
    }
    if (m_label)
        m_label->setText(shown);
    // The new text is stored before the report, so a handler that asks for the text gets the new
    // one. An unchanged text is not reported.
    if (filtered != m_text)
    {
        m_text = filtered;
        deliver(*this, "textChanged");
    }
    // The text may be shorter now, and the handler may have changed it again, so the index is
    // clamped to the text as it stands after the report.
    m_cursorIndex = clampIndex(m_cursorIndex, m_text);
    placeCursorSprite();
}

void LabelInput::insertText(const UTF8String& text)
{
    // Builds the edited text aside and checks it before touching the field. In "abcd" with [1, 3)
    // selected, inserting "X" gives "aXd" and leaves the cursor at 2.
    const UTF8String added = filterText(text);
    int pos = m_cursorIndex;
    UTF8String edited = m_text;
    if (hasSelection())
    {
        edited = withoutRange(edited, m_selectionStart, m_selectionEnd);
        pos = m_selectionStart;
    }
    edited.insert(pos, added);
    // Returning here leaves text, cursor and selection as they were.
    if (m_maxLength > 0 && edited.length() > m_maxLength)
        return;
    // The real characters count, also in password mode.
    if (m_maxWidth > 0 && measure(edited, Font::MeasureInkRight) > float(m_maxWidth))
        return;
    m_cursorIndex = clampIndex(pos, m_text);
    placeCursorSprite();
    setText(edited);
    // setText may have cut the text, so the position after the insertion is clamped against the
    // result.
    m_cursorIndex = clampIndex(pos + added.length(), m_text);
    placeCursorSprite();
    // The old selection ends refer to the text before the edit, so they are drawn together at the
    // cursor.
    collapseSelection();
    m_mouseSelecting = false;
}

void LabelInput::insertCharacter(uint32_t c)
{
    // Tested here although insertText filters too: a refused character would otherwise arrive
    // there as an empty insertion and delete the selection.
    if (isCharacterAllowed(c))
        insertText(UTF8String(UTF8String::encode(c)));
}

void LabelInput::deleteCharacter(bool backward)
{
    if (m_text.empty())
        return;
    if (!hasSelection())
    {
        // Without a selection, the character to remove becomes one. With the cursor at 3, backward
        // takes [2, 3) and forward [3, 4); an end outside the text is clamped by withoutRange.
        m_selectionStart = backward ? m_cursorIndex - 1 : m_cursorIndex;
        m_selectionEnd = backward ? m_cursorIndex : m_cursorIndex + 1;
    }
    const UTF8String edited = withoutRange(m_text, m_selectionStart, m_selectionEnd);
    // The cursor goes to where the removed part began; a start of -1 becomes 0.
    m_cursorIndex = clampIndex(m_selectionStart, m_text);
    placeCursorSprite();
    setText(edited);
    collapseSelection();
    m_mouseSelecting = false;
}

// ---- selection ----

void LabelInput::collapseSelection()
{
    m_selectionStart = m_selectionEnd = m_cursorIndex;
    updateSelection();
}

void LabelInput::updateSelection()
{
    // A dragged end may have passed the other one, so the order is restored before the pixel edges
    // are measured. draw uses these stored edges, so this has to run after each change to the
    // selection ends.
    if (m_selectionStart > m_selectionEnd)
        std::swap(m_selectionStart, m_selectionEnd);
    m_selectionStartX = textPosition(m_selectionStart, Font::MeasureTightRight);
    m_selectionEndX = textPosition(m_selectionEnd, Font::MeasureTightRight);
}

void LabelInput::moveCursor(int index, bool extend, bool collapse)
{
    // The previous index tells which end of the selection is being dragged. From an empty
    // selection at 5, a step to 4 gives [4, 5); from [2, 5) with the cursor at 5, the same step
    // gives [2, 4). Jumping from there to 0 passes the other end, and updateSelection turns the
    // pair into [0, 2).
    const int old = m_cursorIndex;
    m_cursorIndex = clampIndex(index, m_text);
    if (extend)
    {
        // The selection end the cursor stands at moves with it.
        if (old == m_selectionStart && m_cursorIndex < old)
            m_selectionStart = m_cursorIndex;
        else if (old == m_selectionEnd && m_cursorIndex > old)
            m_selectionEnd = m_cursorIndex;
        else if (old == m_selectionStart)
            m_selectionStart = m_cursorIndex;
        else
            m_selectionEnd = m_cursorIndex;
        updateSelection();
    }
    else if (collapse)
    {
        // With neither extend nor collapse, the selection stays and only the cursor moves.
        collapseSelection();
        m_mouseSelecting = false;
    }
    placeCursorSprite();
}

int LabelInput::characterIndexAt(float x, float y)
{
    if (m_text.empty() || !m_label)
        return 0;
    // Boundaries are measured from the start of the label's text, so the screen point is brought
    // into the label's space first.
    const float local = m_label->globalToLocal(x, y).x;
    if (local <= 0.0f)
        return 0;
    const int length = m_text.length();
    // Boundaries only move right as characters are added, so the first one past the point is
    // found by bisection.
    int low = 0;
    // One past the last boundary stands for a point to the right of the whole text. The middle
    // never reaches this value, so no position beyond the text is measured.
    int high = length + 1;
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (local < textPosition(middle, Font::MeasureAdvance))
            high = middle;
        else
            low = middle + 1;
    }
    if (low > length)
        return length;
    if (low == 0)
        return 0;
    const float w = textPosition(low, Font::MeasureAdvance);
    const float previous = textPosition(low - 1, Font::MeasureAdvance);
    // The nearer of the two boundaries wins, and a tie goes to the right one. With boundaries at
    // 0, 10, 20 and 30, a point at 14 gives index 1 and a point at 15 gives index 2.
    return std::fabs(local - previous) < std::fabs(local - w) ? low - 1 : low;
}

void LabelInput::selectWordAt(float x, float y)
{
    const int i = characterIndexAt(x, y);
    const int length = m_text.length();
    // At or before i: past the end that is the last character.
    const int from = std::min(i, length - 1);
    // The word begins just after the last separator, or at 0 when there is none, since -1 + 1 is
    // 0. In "ab cd," an index of 4 finds the space at 2 and starts at 3.
    m_selectionStart = (from < 0 ? -1 : m_text.findLastOf(WORD_SEPARATORS, from)) + 1;
    // The end is first set past the separator. For "cd" in "ab cd," that is 6, and the comma then
    // takes it back to 5; for "ab" it is 3, and the space stays selected.
    m_selectionEnd = m_text.findFirstOf(WORD_SEPARATORS, i) + 1;
    if (m_selectionEnd > 0)
    {
        const UTF8String before = m_text.substr(m_selectionEnd - 1, 1);
        if (before == UTF8String(".") || before == UTF8String(","))
            --m_selectionEnd;
    }
    // An end of 0 means that no separator follows, so the word runs to the end of the text.
    if (m_selectionEnd == 0 || m_selectionEnd > length)
        m_selectionEnd = length;
    updateSelection();
    m_cursorIndex = clampIndex(m_selectionEnd, m_text);
    placeCursorSprite();
    // Keeps the button release from extending the selection away from the word.
    m_wordSelected = true;
}

// ---- clipboard ----

void LabelInput::copySelection()
{
    // A password never leaves the field.
    if (m_password)
        return;
    // With nothing selected, the whole text is copied.
    setClipboardText(hasSelection() ? getSelectedText().str() : m_text.str());
}

// ---- keys ----

void LabelInput::stepHeldKey(bool shift)
{
    // One key acts per message, Left before Right before Delete. Without Shift a cursor step also
    // drops the selection.
    if (m_leftHeld)
        moveCursor(m_cursorIndex - 1, shift, true);
    else if (m_rightHeld)
        moveCursor(m_cursorIndex + 1, shift, true);
    else if (m_deleteHeld)
        deleteCharacter(false);
}

bool LabelInput::onKeyDown(const KeyboardMessageData* data)
{
    if (m_focused && data)
    {
        switch (data->key.engineKey)
        {
        // These keys only set a flag here. The step itself is made at the end of this method, so
        // the first press acts at once and repeated key-down messages go on moving or deleting.
        case key::Delete:
            m_deleteHeld = true;
            break;
        case key::Left:
            m_leftHeld = true;
            break;
        case key::Right:
            m_rightHeld = true;
            break;
        default:
            break;
        }
        if (data->control)
        {
            switch (data->key.code)
            {
            case 'A':
                m_selectionStart = 0;
                m_selectionEnd = m_text.length();
                updateSelection();
                // The cursor joins the right end, so a following Shift+Left shrinks the selection
                // from there.
                m_cursorIndex = m_text.length();
                placeCursorSprite();
                break;
            case 'C':
                copySelection();
                break;
            case 'X':
                // Cutting without a selection takes the whole text, matching what copySelection
                // copies in that case.
                if (!hasSelection())
                {
                    m_selectionStart = 0;
                    m_selectionEnd = m_text.length();
                    updateSelection();
                }
                copySelection();
                // Inserting nothing replaces the selection with nothing. It has to follow the
                // copy, which still needs the selected text.
                insertText(UTF8String());
                break;
            case 'V':
                // Pasted text takes the same path as typing, so the filter and both limits apply
                // to it.
                insertText(getClipboardText(nullptr));
                break;
            default:
                break;
            }
        }
    }
    stepHeldKey(data && data->shift);
    return m_focused;
}

bool LabelInput::onKeyUp(const KeyboardMessageData* data)
{
    if (!m_focused || !data)
        return false;
    const bool shift = data->shift;
    switch (data->key.engineKey)
    {
    case key::Backspace:
        // Backspace deletes on release, one character or the selection, unlike Delete, which acts
        // on key-down.
        deleteCharacter(true);
        return false;
    case key::Tab:
        // Tab, Return and Escape give up the focus before they report, so a handler that sets the
        // focus again is not overruled afterwards.
        setFocused(false);
        deliver(m_tabCallback, "onTab");
        return true;
    case key::Delete:
        m_deleteHeld = false;
        return true;
    case key::Return:
        setFocused(false);
        deliver(m_returnCallback, "onReturn");
        return true;
    case key::Escape:
        setFocused(false);
        // Escape also withdraws the I-beam claim, which losing the focus alone does not do.
        releaseCursorShape();
        deliver(m_escapeCallback, "onEscape");
        return true;
    case key::End:
        moveCursor(m_text.length(), shift, true);
        return true;
    case key::Home:
        moveCursor(0, shift, true);
        return true;
    case key::Left:
        m_leftHeld = false;
        return true;
    case key::Right:
        m_rightHeld = false;
        return true;
    default:
        return false;
    }
}

bool LabelInput::onChar(const KeyboardMessageData* data)
{
    // Codes of zero or below are skipped before the cast, which would turn a negative one into a
    // huge code point.
    if (m_focused && data && data->key.code > 0)
        insertCharacter(uint32_t(data->key.code));
    return m_focused;
}

// ---- mouse ----

bool LabelInput::onMouseLeftDown(const MouseMessageData* data)
{
    if (!data)
        return false;
    const float x = data->position.x;
    const float y = data->position.y;
    // Each press starts afresh; only a double click sets this again.
    m_wordSelected = false;
    if (!isInside(x, y))
    {
        setFocused(false);
    }
    else
    {
        setFocused(true);
        if (data->doubleClick)
        {
            selectWordAt(x, y);
        }
        else
        {
            // With Shift the click extends the selection to the clicked boundary; otherwise it
            // sets the cursor there and drops the selection.
            moveCursor(characterIndexAt(x, y), (data->buttons & MouseMessageData::ModifierShift) != 0, true);
            // Set after moveCursor, which clears this flag when it collapses the selection.
            m_mouseSelecting = true;
        }
    }
    wantCursor(!isObsolete() && m_focused);
    return false;
}

bool LabelInput::onMouseMove(const MouseMessageData* data)
{
    if (!data)
        return false;
    const float x = data->position.x;
    const float y = data->position.y;
    if (m_focused && m_mouseSelecting)
        moveCursor(characterIndexAt(x, y), true, false);
    // A drag keeps the I-beam even when the pointer leaves the input; otherwise the pointer has to
    // be over it.
    wantCursor(!isObsolete() && ((m_focused && m_mouseSelecting) || isInside(x, y)));
    return false;
}

bool LabelInput::onMouseLeftUp(const MouseMessageData* data)
{
    if (!data)
        return false;
    const float x = data->position.x;
    const float y = data->position.y;
    if (m_focused)
    {
        // The release makes the last step of a drag. Without a drag, a release outside the input
        // takes the focus away.
        if (m_mouseSelecting)
        {
            if (!m_wordSelected)
                moveCursor(characterIndexAt(x, y), true, false);
        }
        else if (!isInside(x, y))
        {
            setFocused(false);
        }
    }
    m_mouseSelecting = false;
    return false;
}

} // namespace Tovan2
