#include "engine/text/labels/LabelStyle.h"
#include "engine/text/fonts/FontCharacters.h"
#include "engine/text/labels/LabelTextLimit.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/fonts/Font.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelFonts.h"
#include "engine/text/markup/StyleParser.h"

#include <algorithm>
#include <cmath>

namespace Tovan2
{

namespace
{

// A run pushed this far right empties every later run of its line.
constexpr float kTruncatedLine = 99999.0f;
// Passes over the images before a run or a line gives up; images placed so that a run can never
// get clear of them would otherwise keep the layout going for ever.
constexpr int kMaxImagePasses = 256;

bool isLineBreak(uint32_t c)
{
    return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029;
}

// The run's characters; a backslash right before a "[" is the bracket's escape and no text.
UTF8String markupText(const std::vector<uint32_t>& text, size_t start, size_t end)
{
    UTF8String out;
    end = std::min(end, text.size());
    for (size_t i = start; i < end; ++i)
        if (text[i] != '\\' || i + 1 >= text.size() || text[i + 1] != '[')
            out.appendCodepoint(text[i]);
    return out;
}

// An inline image: a sprite of the image resource.
class StyleImage : public iStyleImage
{
public:
    explicit StyleImage(Sprite* sprite) : m_sprite(sprite) {}
    float getWidth() const override { return m_sprite->getWidth(); }
    float getHeight() const override { return m_sprite->getHeight(); }
    float getX() const override { return m_sprite->getX(); }
    float getY() const override { return m_sprite->getY(); }
    void setX(float x) override { m_sprite->setX(x); }
    void setY(float y) override { m_sprite->setY(y); }
    Sprite* sprite() const { return m_sprite.get(); }

private:
    SmartPtr<Sprite> m_sprite;
};

bool overlaps(float x, float y, float width, float height, const iStyleImage& image)
{
    return x < image.getX() + image.getWidth() && image.getX() < x + width &&
           y < image.getY() + image.getHeight() && image.getY() < y + height;
}

// The text's first character and "...", or, when the last word already is that short, the
// first character with "...".
UTF8String shortened(const UTF8String& text)
{
    const int length = text.length();
    if (length > 3)
        return text.substr(0, length - 3) + "...";
    return text.substr(0, 1) + "...";
}

} // namespace

// The label that draws every run of one style: each run is one of its lines, placed where the run
// stands. It is never laid out itself; it draws as a one-line label standing at each run would.
class LabelStyle::StyleRuns : public Label
{
public:
    StyleRuns(const std::shared_ptr<Font>& font, const ROVodiru<Color>& layerColors)
        : Label(0.0f, 0.0f, 0.0f, 0.0f, Label::WrapAutoWidth, font)
    {
        for (int k = 0; k < layerColors.size(); ++k)
            m_textLines.layerColors.pushBack(layerColors[k]);
        placePadOffset();
    }

    // The line number the run's text is kept at.
    int add(const UTF8String& text, const Run& run)
    {
        TextLine line;
        line.text = text;
        line.width = run.width;
        line.x = run.x;
        line.y = run.y;
        m_textLines.lines.pushBack(std::move(line));
        return m_textLines.lines.size() - 1;
    }

    // Its lines hold no spare room once the layout is over.
    void trim() { m_textLines.lines.reserve(m_textLines.lines.size()); }

    bool hasStyle(const Font* font, const ROVodiru<Color>& layerColors) const
    {
        if (m_font.get() != font || m_textLines.layerColors.size() != layerColors.size())
            return false;
        for (int k = 0; k < layerColors.size(); ++k)
            if (m_textLines.layerColors[k].packed != layerColors[k].packed)
                return false;
        return true;
    }
};

LabelStyle::LabelStyle(std::shared_ptr<Font> font, float x, float y, float width, float height, int wrapStyle)
    : Sprite(x, y, width, height)
{
    m_state.font = std::move(font);
    m_state.wrapStyle = wrapStyle;
    setLuaClass("LabelStyle");
}

LabelStyle::LabelStyle() : LabelStyle(nullptr, 0.0f, 0.0f, 0.0f, 0.0f, StyleState::WrapAutoWidth) {}

LabelStyle::~LabelStyle() = default;

const UTF8String& LabelStyle::getRunText(const Run& run) const
{
    return m_styles[size_t(run.style)]->getTextLines().lines[run.index].text;
}

const ROVodiru<Color>& LabelStyle::getRunLayerColors(const Run& run) const
{
    return m_styles[size_t(run.style)]->getTextLines().layerColors;
}

Sprite* LabelStyle::getImageSprite(int index) const
{
    auto* image = dynamic_cast<StyleImage*>(m_images[size_t(index)].get());
    return image ? image->sprite() : nullptr;
}

void LabelStyle::setText(const UTF8String& text)
{
    const UTF8String kept = cutLabelText(text);
    UTF8String replaced = kept;
    replaced.replaceAll("\\n", "\n");
    if (replaced == m_text)
        return;
    logLabelTextCut(getName(), text, kept);
    m_images.clear();
    m_text = std::move(replaced);
    relayout();
}

void LabelStyle::setFont(const std::shared_ptr<Font>& font)
{
    m_state.font = font;
}

std::shared_ptr<Font> LabelStyle::findFont(const std::string& name, const std::string& section)
{
    return findFontByName(name, section);
}

std::shared_ptr<iStyleImage> LabelStyle::createImage(const std::string& name, const std::string& section,
                                                     float x, float y)
{
    std::shared_ptr<Image> image = findImage(name, section);
    if (!image)
        return nullptr;
    return std::make_shared<StyleImage>(new Sprite(x, y, image));
}

std::shared_ptr<Image> LabelStyle::findImage(const std::string& name, const std::string& section)
{
    return section.empty() ? findImageByName(name) : findImageByName(name, section);
}

void LabelStyle::addImage(const std::shared_ptr<iStyleImage>& image)
{
    if (image)
        m_images.push_back(image);
}

void LabelStyle::setWidth(float width)
{
    Sprite::setWidth(width);
}

void LabelStyle::setHeight(float height)
{
    Sprite::setHeight(height);
}

void LabelStyle::relayout()
{
    ++m_layoutCount;
    StyleParser parser;
    // The label's own settings: every text's markup starts from them, and a tag the text leaves
    // open ends with the text.
    const std::shared_ptr<Font> ownFont = m_state.font;
    const int ownWrapStyle = m_state.wrapStyle;
    const int ownAlignV = m_state.alignV;
    const int ownAlignH = m_state.alignH;
    clearMarkupStacks();
    m_state.penX = 0.0f;
    m_state.penY = 0.0f;
    m_state.lineExtent = 0.0f;
    m_lastRunHeight = 0.0f;
    m_lineRight = 0.0f;
    m_scanIndex = 0;
    m_runStart = 0;
    m_lines.clear();
    m_currentLine.clear();
    m_styles.clear();
    // The scan works on a copy, so an escaped "[" is still escaped in the next layout.
    m_scan.clear();
    for (UTF8String::Iterator it(m_text); !it.atEnd(); it.next())
        m_scan.push_back(it.codepoint());

    while (m_scanIndex < m_scan.size())
    {
        const uint32_t c = m_scan[m_scanIndex];
        if (isLineBreak(c))
        {
            finishRun();
            newLine();
        }
        else if (c == 0x09 || isBreakSpace(c))
        {
            finishRun();
            Font* font = m_state.font.get();
            if (m_state.penX != 0.0f && font)
                m_state.penX +=
                    font->measure(" ", 0.0f, Font::MeasureAdvance, 0, -1) - 2.0f * font->getMaxPadding();
        }
        else if (c == '[' && m_scanIndex > m_runStart && m_scan[m_scanIndex - 1] == '\\')
        {
            // The bracket stays in the run as text; the run's text leaves its backslash out. The
            // scan itself never changes, so a text full of escapes costs no more than plain text.
        }
        else if (c == '[')
        {
            finishRun();
            const StyleTag tag = readStyleTag(m_scan, m_scanIndex);
            if (tag.end >= m_scan.size())
                logFault("LabelStyle: the tag '%s' is never closed; it takes the rest of the text.\n",
                         logName(tag.name).c_str());
            parser.apply(tag.name, tag.value, *this);
            m_scanIndex = tag.end;
            m_runStart = tag.end + 1;
        }
        ++m_scanIndex;
    }
    finishRun();
    newLine();
    m_scannedLength = m_scan.size();

    // The scan is only needed while laying out; a long text would hold four bytes a character.
    m_scan.clear();
    m_scan.shrink_to_fit();
    m_lines.shrink_to_fit();
    for (const SmartPtr<StyleRuns>& style : m_styles)
        style->trim();
    if (m_autoFitHeight && Sprite::getWidth() < m_lineRight)
        setWidth(m_lineRight);
    const float natural = m_state.font ? m_state.font->getNaturalLineHeight() : 0.0f;
    setHeight(std::max(Sprite::getHeight(), m_state.penY + natural));
    if (Sprite::getHeight() == 0.0f)
        setHeight(1.0f);
    if (Sprite::getWidth() == 0.0f)
        setWidth(1.0f);

    m_state.font = ownFont;
    m_state.wrapStyle = ownWrapStyle;
    m_state.alignV = ownAlignV;
    m_state.alignH = ownAlignH;
    clearMarkupStacks();
}

void LabelStyle::clearMarkupStacks()
{
    m_state.colorStack = ROVodiru<StyleColor>();
    m_state.fontStack = ROVodiru<std::shared_ptr<Font>>();
    m_state.wrapStack = ROVodiru<int>();
    m_state.alignVStack = ROVodiru<int>();
    m_state.alignHStack = ROVodiru<int>();
}

void LabelStyle::finishRun()
{
    if (m_scanIndex < m_runStart + 1)
    {
        m_runStart = m_scanIndex + 1;
        return;
    }
    OpenRun open;
    open.run.x = m_state.penX;
    open.run.y = m_state.penY;
    open.font = m_state.font;
    if (m_state.colorStack.size() > 0)
    {
        const StyleColor& top = m_state.colorStack[m_state.colorStack.size() - 1];
        // As a label takes a layer's colour: the layers before it black, none past the last a label
        // colours.
        if (top.layer >= Label::MAX_LAYER_COLORS)
            logFault("Label: the text layer %d is past the last one a label colours (%d); its colour is "
                     "ignored.\n",
                     top.layer, Label::MAX_LAYER_COLORS - 1);
        else if (top.layer >= 0)
        {
            while (open.layerColors.size() <= top.layer)
                open.layerColors.pushBack(Color::BLACK);
            open.layerColors[top.layer].takeRGB(top.color);
        }
    }
    setRunText(open, markupText(m_scan, m_runStart, m_scanIndex));
    open.run.height = open.font ? open.font->getLineHeight() : -1.0f;
    wrapRun(open);
    if (!open.text.empty())
        avoidImages(open);
    if (!open.text.empty())
    {
        const float width = open.run.width;
        const float height = open.run.height;
        m_currentLine.push_back(std::move(open));
        m_lineRight = m_state.penX + width;
        m_state.lineExtent = std::max(m_state.lineExtent, height);
        m_state.penX += width;
    }
    m_runStart = m_scanIndex + 1;
}

void LabelStyle::setRunText(OpenRun& run, const UTF8String& text) const
{
    run.text = text;
    // A one-line label's width: its text's, to the whole pixel above.
    run.run.width = run.font && !text.empty() ? std::ceil(run.font->measure(text, 0.0f, 0, 0, -1)) : 0.0f;
}

void LabelStyle::wrapRun(OpenRun& open)
{
    const float width = Sprite::getWidth();
    const float runWidth = open.run.width;
    StyleState& state = m_state;
    if (state.wrapStyle == StyleState::WrapWordWrap)
    {
        if (state.penX + runWidth <= width)
            return;
        wrapToNewLine(open, width);
        return;
    }
    m_lastRunHeight = open.run.height;
    if (state.wrapStyle != StyleState::WrapTruncate || state.penX + runWidth <= width)
        return;
    // Past the mark every later run of the line goes; the run before it was shortened once.
    if (state.penX >= kTruncatedLine || width <= m_lineRight)
    {
        setRunText(open, UTF8String());
        return;
    }
    setRunText(open, open.text.substr(0, 1) + "...");
    if (state.penX + open.run.width <= width)
        return;
    setRunText(open, UTF8String());
    if (!m_currentLine.empty())
    {
        OpenRun& previous = m_currentLine.back();
        setRunText(previous, shortened(previous.text));
    }
    state.penX += kTruncatedLine;
}

void LabelStyle::wrapToNewLine(OpenRun& open, float width)
{
    StyleState& state = m_state;
    if (state.penX != 0.0f && open.run.width <= width)
    {
        m_lastRunHeight = open.run.height;
        newLine();
        open.run.x = std::floor(state.penX);
        open.run.y = std::floor(state.penY);
    }
    else
        setRunText(open, UTF8String());
}

void LabelStyle::avoidImages(OpenRun& open)
{
    const float width = Sprite::getWidth();
    const float runWidth = open.run.width;
    const float runHeight = open.run.height;
    StyleState& state = m_state;
    bool moved = true;
    for (int pass = 0; moved; ++pass)
    {
        if (pass == kMaxImagePasses)
        {
            logPrintf("LabelStyle: a run cannot get clear of the images; it is left out.\n");
            setRunText(open, UTF8String());
            return;
        }
        moved = false;
        for (const std::shared_ptr<iStyleImage>& image : m_images)
        {
            if (open.text.empty())
                return;
            if (!overlaps(open.run.x, open.run.y, runWidth, runHeight, *image))
                continue;
            moved = true;
            state.penX = image->getX() + image->getWidth() + 1.0f;
            open.run.x = std::floor(state.penX);
            if (state.penX + runWidth > width && state.wrapStyle == StyleState::WrapWordWrap)
                wrapToNewLine(open, width);
        }
    }
}

void LabelStyle::newLine()
{
    StyleState& state = m_state;
    alignLine();
    keepLine();
    if (state.lineExtent == 0.0f && state.font)
        state.penY += state.font->getLineHeight();
    else
        state.penY += state.lineExtent;
    state.penX = 0.0f;
    state.lineExtent = m_lastRunHeight;
    if (m_autoFitHeight)
    {
        if (Sprite::getHeight() < state.penY)
            setHeight(state.penY);
        if (Sprite::getWidth() < m_lineRight)
            setWidth(m_lineRight);
    }
}

void LabelStyle::alignLine()
{
    const StyleState& state = m_state;
    float free = Sprite::getWidth() - m_lineRight;
    bool subtracted = true;
    for (int pass = 0; subtracted && pass < kMaxImagePasses; ++pass)
    {
        subtracted = false;
        for (const std::shared_ptr<iStyleImage>& image : m_images)
        {
            const iStyleImage& i = *image;
            if (i.getX() + i.getWidth() > m_lineRight && i.getY() + i.getHeight() > state.penY &&
                i.getX() < m_lineRight + free && i.getY() < state.penY + state.lineExtent)
            {
                const float reduced = std::max(free - i.getWidth(), 0.0f);
                subtracted = subtracted || reduced != free;
                free = reduced;
            }
        }
    }
    for (OpenRun& open : m_currentLine)
    {
        if (state.alignH == StyleState::AlignCenterH)
            open.run.x = std::floor(open.run.x + free * 0.5f);
        else if (state.alignH == StyleState::AlignRight && free > 0.0f)
            open.run.x = std::floor(open.run.x + free);
    }
}

void LabelStyle::keepLine()
{
    std::vector<Run> line;
    line.reserve(m_currentLine.size());
    for (OpenRun& open : m_currentLine)
    {
        // A shortened run that lost its text has nothing to draw.
        if (open.text.empty())
            continue;
        Run run = open.run;
        run.style = styleOf(open);
        run.index = m_styles[size_t(run.style)]->add(open.text, run);
        line.push_back(run);
    }
    m_lines.push_back(std::move(line));
    m_currentLine.clear();
}

int LabelStyle::styleOf(const OpenRun& open)
{
    // Most texts have a handful of styles; the newest is the likeliest.
    for (size_t k = m_styles.size(); k-- > 0;)
        if (m_styles[k]->hasStyle(open.font.get(), open.layerColors))
            return int(k);
    m_styles.push_back(SmartPtr<StyleRuns>(new StyleRuns(open.font, open.layerColors)));
    return int(m_styles.size()) - 1;
}

void LabelStyle::draw(Graphics& graphics)
{
    updateMatrix();
    graphics.pushColor(getColor());
    graphics.pushTransform(getMatrix());
    for (const SmartPtr<StyleRuns>& style : m_styles)
        style->draw(graphics);
    for (const std::shared_ptr<iStyleImage>& image : m_images)
        if (auto* own = dynamic_cast<StyleImage*>(image.get()))
            own->sprite()->draw(graphics);
    graphics.popColor();
    graphics.popTransform();
}

} // namespace Tovan2
