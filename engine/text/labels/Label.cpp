/*
 * Holds the state of a text node and decides when its lines are laid out again. A setter stores
 * its value and calls updateLayout, which breaks the text into lines, places them and derives the
 * sprite's size from the resulting rectangle. Draw then uses only the stored lines and that
 * rectangle. Without a font there is no layout to speak of, and drawing does nothing. Layer
 * colours live in the same structure as the lines, so the font receives both in one piece.
 */
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelTextLimit.h"

#include "engine/core/system/LogFault.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/text/fonts/Font.h"

#include <cmath>

namespace Tovan2
{

const char* const Label::wrapStyleNames[] = {"autowidth", "wordwrap", "truncate", nullptr};
const char* const Label::padStyleNames[] = {"offset", "none", nullptr};
const char* const Label::alignHNames[] = {"left", "center", "right", nullptr};

Label::Label(float x, float y, float width, float height, int wrapStyle, std::shared_ptr<Font> font)
    : Sprite(x, y, width, height), m_font(std::move(font)), m_wrapStyle(wrapStyle), m_maxWidth(width),
      m_maxHeight(height)
{
    // No layout runs here, since the text is still empty; the first text set brings it about.
    setFlag(RoundPos, true);
    setLuaClass("Label");
}

Label::Label() : Label(0.0f, 0.0f, 0.0f, 0.0f, WrapAutoWidth, nullptr) {}

Label::~Label() = default;

void Label::reset()
{
    Sprite::reset();
    // The fields are assigned directly because the setters would each run a layout. This
    // assignment also drops the layer colours and the character spacing, and the line height of -1
    // below means the font's own.
    m_textLines = TextLines();
    m_font.reset();
    m_text.clear();
    m_textRect = Rectangle_t<float>();
    m_wrapStyle = WrapAutoWidth;
    m_alignH = AlignLeft;
    m_padStyle = PadOffset;
    m_autoFitHeight = true;
    m_maxWidth = 0.0f;
    m_maxHeight = 0.0f;
    m_lineHeight = -1.0f;
}

void Label::setText(const UTF8String& text)
{
    // The cut comes before the replacement, so it sees a backslash and an n as two characters that
    // later become one line feed. The comparison needs the replaced form because m_text holds
    // that, and logging after it keeps a repeated text from being logged again.
    const UTF8String kept = cutLabelText(text);
    UTF8String replaced = kept;
    replaced.replaceAll("\\n", "\n");
    if (replaced == m_text)
        return;
    logLabelTextCut(getName(), text, kept);
    m_text = std::move(replaced);
    updateLayout();
}

void Label::setFont(const std::shared_ptr<Font>& font)
{
    m_font = font;
    updateLayout();
}

void Label::setMaxWidth(float width)
{
    // An unchanged value ends here, as in the setters below, because updateLayout would break and
    // place the whole text again.
    if (width == m_maxWidth)
        return;
    m_maxWidth = width;
    updateLayout();
}

void Label::setMaxHeight(float height)
{
    if (height == m_maxHeight)
        return;
    m_maxHeight = height;
    updateLayout();
}

void Label::setWrapStyle(int wrapStyle)
{
    if (wrapStyle == m_wrapStyle)
        return;
    m_wrapStyle = wrapStyle;
    updateLayout();
}

void Label::setAlignH(int alignH)
{
    if (alignH == m_alignH)
        return;
    m_alignH = alignH;
    updateLayout();
}

void Label::setAutoFitHeight(bool autoFit)
{
    if (autoFit == m_autoFitHeight)
        return;
    m_autoFitHeight = autoFit;
    updateLayout();
}

void Label::setLineHeight(float height)
{
    if (height == m_lineHeight)
        return;
    m_lineHeight = height;
    updateLayout();
}

void Label::setPadStyle(int padStyle)
{
    if (padStyle == m_padStyle)
        return;
    m_padStyle = padStyle;
    updateLayout();
}

void Label::ensureLayerColors(int count)
{
    // The list only grows: a smaller count leaves it as it is, and no layout runs here.
    while (m_textLines.layerColors.size() < count)
        m_textLines.layerColors.pushBack(Color::BLACK);
}

Color Label::getLayerColor(int index) const
{
    if (index < 0 || index >= m_textLines.layerColors.size())
        return Color::BLACK;
    return m_textLines.layerColors[index];
}

void Label::setLayerColor(const Color& color, int layer)
{
    if (layer < 0)
        return;
    // Scripts and descriptions name layers by number; a huge one would grow the list without bound.
    if (layer >= MAX_LAYER_COLORS)
    {
        logFault(
            "Label: the text layer %d is past the last one a label colours (%d); its colour is ignored.\n",
            layer, MAX_LAYER_COLORS - 1);
        return;
    }
    // The list must reach the layer before its entry is referenced. Colouring layer 2 of an empty
    // list makes three entries, with 0 and 1 left black.
    ensureLayerColors(layer + 1);
    Color& entry = m_textLines.layerColors[layer];
    if (entry.red == color.red && entry.green == color.green && entry.blue == color.blue &&
        entry.alpha == color.alpha)
        return;
    entry.takeRGB(color);
    updateLayout();
}

void Label::setAnchor(int alignment)
{
    // An absolute anchor is also defined by its point, which the type alone cannot compare, so
    // that case always goes on to a layout.
    if (alignment == m_anchor.type && alignment != AnchorPoint::Absolute)
        return;
    Sprite::setAnchor(alignment);
    updateLayout();
}

void Label::setAnchor(const AnchorPoint& anchor)
{
    // The point matters only for absolute anchors; for the other types an equal type is enough to
    // stop.
    if (anchor.type == m_anchor.type &&
        (anchor.type != AnchorPoint::Absolute || (anchor.x == m_anchor.x && anchor.y == m_anchor.y)))
        return;
    Sprite::setAnchor(anchor);
    updateLayout();
}

void Label::setAnchor(float x, float y)
{
    if (m_anchor.type == AnchorPoint::Absolute && x == m_anchor.x && y == m_anchor.y)
        return;
    Sprite::setAnchor(x, y);
    updateLayout();
}

float Label::resolveLineHeight() const
{
    // Without a font a negative height comes back unchanged, so a caller can receive the default
    // -1.
    if (m_lineHeight >= 0.0f || !m_font)
        return m_lineHeight;
    return m_font->getLineHeight();
}

float Label::measureText(const UTF8String& text, int which, int count) const
{
    if (!m_font)
        return 0.0f;
    // The current spacing goes in directly, so a new setCharSpacing value shows in this result
    // before the stored lines are laid out again.
    return m_font->measure(text, m_textLines.charSpacing, which, 0, count);
}

Color Label::getTextColor() const
{
    const ROVodiru<Color>& colors = m_textLines.layerColors;
    // A font that colours itself wins even when layer colours are set. Black remains only when
    // there is neither a font nor a layer colour.
    if (m_font && (m_font->hasOwnColors() || colors.size() == 0))
        return m_font->getDefaultColor();
    return colors.size() > 0 ? colors[0] : Color::BLACK;
}

void Label::updateLayout()
{
    // Counted before the font check, so calls without a font are included.
    ++m_layoutCount;
    if (!m_font)
    {
        Sprite::setImage(nullptr);
        m_textRect = Rectangle_t<float>();
        markDirty();
        return;
    }
    // Breaking has to come first: it leaves the lines and the widths it already measured, and
    // placing uses both.
    breakLines();
    placeLines();
    // A wrapping label without room shows nothing; it keeps its size.
    if (m_text.empty() || (m_wrapStyle != WrapAutoWidth && !(m_maxWidth > 0.0f)))
    {
        Sprite::setImage(nullptr);
        return;
    }
    float width = m_textRect.width;
    float height = m_textRect.height;
    // The limits only ever shrink the box. A text 120.4 wide with a maximum of 100 gives 100 when
    // wrapping but 121 with autowidth, where the maximum is ignored; the height is capped only
    // when autofit is off.
    if (m_wrapStyle != WrapAutoWidth && m_maxWidth < width)
        width = m_maxWidth;
    if (!m_autoFitHeight && m_maxHeight < height)
        height = m_maxHeight;
    setSize(std::ceil(width), std::ceil(height));
}

void Label::draw(Graphics& graphics)
{
    if (!m_font || m_textLines.lines.size() == 0)
        return;
    // The pad offset moves the text in the parent's space, before the label's own transform.
    const bool shifted = m_textRect.x != 0.0f || m_textRect.y != 0.0f;
    if (shifted)
        graphics.pushTranslation(m_textRect.x, m_textRect.y);
    graphics.setSprite(*this, getQuad());
    // The label's colour applies to everything the font draws until the matching pop, which
    // therefore has to come after the font's draw.
    graphics.pushColor(getColor());
    m_font->draw(graphics, m_textLines);
    graphics.popColor();
    if (shifted)
        graphics.popTransform();
}

std::string Label::toString() const
{
    return Sprite::toString() + " \"" + m_text.str() + "\"; ";
}

std::string Label::toDebugString() const
{
    return GameNode::toDebugString() + " \"" + m_text.str() + "\"; ";
}

} // namespace Tovan2
