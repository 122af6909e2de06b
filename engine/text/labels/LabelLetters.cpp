/*
 * Turns a label's laid-out text into child sprites, each showing one glyph rendered into its own
 * image. Changing the text or font only sets a dirty mark; the next draw drops the old letters and
 * builds new ones from the lines the base class has broken and placed. Letters need a BitmapFont,
 * so a pointer of that type is kept beside the base class's font and refreshed wherever the font
 * can change. The letter list and the child list share the sprites, and removal goes through the
 * obsolete flag.
 */
#include "engine/text/labels/LabelLetters.h"

#include "engine/core/geometry/Quad.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontCharacters.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/fonts/TextLayout.h"

#include <cmath>

namespace Tovan2
{

namespace
{

// The renderer's blend mode that keeps the larger alpha.
constexpr int kBlendKeepMaxAlpha = 6;

} // namespace

LabelLetters::LabelLetters()
{
    setLuaClass("LabelLetters");
}

LabelLetters::~LabelLetters()
{
    removeLetters();
}

void LabelLetters::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    Label::loadFromProperties(node);
    // The cast is null for any other kind of font, and the label then builds no letters.
    m_bitmapFont = std::dynamic_pointer_cast<BitmapFont>(m_font);
}

void LabelLetters::set(const LuaVar& description)
{
    Label::set(description);
    m_bitmapFont = std::dynamic_pointer_cast<BitmapFont>(m_font);
}

void LabelLetters::setText(const UTF8String& text)
{
    Label::setText(text);
    m_lettersDirty = true;
}

void LabelLetters::setFont(const std::shared_ptr<Font>& font)
{
    Label::setFont(font);
    m_bitmapFont = std::dynamic_pointer_cast<BitmapFont>(font);
    m_lettersDirty = true;
}

// The mark is cleared before building, so an unchanged label costs one test per draw. Old letters
// must go first, because layoutLetters only appends to the list.
void LabelLetters::draw(Graphics& graphics)
{
    if (!m_lettersDirty)
        return;
    m_lettersDirty = false;
    removeLetters();
    if (m_bitmapFont && graphics.getRenderer())
        layoutLetters(*graphics.getRenderer(), 0.0f, 0.0f);
}

void LabelLetters::removeLetters()
{
    for (const SmartPtr<Sprite>& letter : m_letters)
        letter->setObsolete(true);
    m_letters.clear();
}

void LabelLetters::layoutLetters(Renderer& renderer, float ox, float oy)
{
    // The lines and the text rectangle read below are valid only after this call.
    updateLayout();
    m_lettersDirty = false;
    if (!m_bitmapFont)
        return;
    // The size is kept here and put back at the end, after the sprite's image is cleared.
    const float width = getWidth();
    const float height = getHeight();
    const BitmapFont& font = *m_bitmapFont;
    const float padding = font.getMaxPadding();
    for (int l = 0; l < m_textLines.lines.size(); ++l)
    {
        const TextLine& line = m_textLines.lines[l];
        TextLayout layout;
        m_bitmapFont->layout(line.text, layout, m_textLines.charSpacing, 0, -1);
        // Each image has a padding margin around its glyph, so the origin moves back by that
        // padding to keep the glyph at its laid-out place.
        const float originX = m_textRect.x + line.x + ox - m_anchor.x - padding;
        const float originY = m_textRect.y + line.y + oy - m_anchor.y - padding;
        int k = 0;
        for (UTF8String::Iterator it(line.text); !it.atEnd(); it.next(), ++k)
        {
            const uint32_t c = it.codepoint();
            if (k >= layout.placements.size())
                break;
            // A skipped character still advances k in the loop header, which keeps characters and
            // placements in step.
            if (!m_bitmapFont->canDisplay(c) || isBreakSpace(c))
                continue;
            const GlyphPlacement& placement = layout.placements[k];
            const Glyph& glyph = font.getGlyph(c);
            // Padding counts on both sides and fractions round up: a glyph 10.5 wide with padding
            // 2 gets a cell of 15.
            const int cellWidth = int(std::ceil(glyph.sw + 2.0f * padding));
            const int cellHeight = int(std::ceil(glyph.sh + 2.0f * padding));
            // The renderer refuses images without area; such a glyph shows nothing anyway.
            if (cellHeight <= 0 || cellWidth <= 0)
                continue;
            std::shared_ptr<Image> image = renderer.createRenderImage(
                "LabelLetters '" + UTF8String::encode(c) + "'", cellWidth, cellHeight);
            if (!image)
                continue;
            SmartPtr<Sprite> letter(new Sprite(placement.left + originX, placement.top + originY, image));
            m_letters.push_back(letter);
            addChild(letter.get());
            letter->setPivot(AnchorPoint::Center);
            renderGlyph(*image, c);
        }
    }
    Sprite::setImage(nullptr);
    setSize(width, height);
}

void LabelLetters::renderGlyph(Image& image, uint32_t c)
{
    std::shared_ptr<Graphics> graphics = image.createGraphics();
    if (!graphics || !graphics->beginFrame())
        return;
    const BitmapFont& font = *m_bitmapFont;
    const float padding = font.getMaxPadding();
    const Color textColor = getTextColor();
    graphics->setColor(textColor);
    graphics->setAlpha(0.0f);
    graphics->clear();
    graphics->setBlendMode(kBlendKeepMaxAlpha);
    graphics->setAlpha(1.0f);
    auto quad = std::make_shared<Quad>();
    // Layers are drawn from the highest index down, so layer 0 comes last.
    for (int index = font.getLayerCount() - 1; index >= 0; --index)
    {
        const std::shared_ptr<FontLayer> layer = font.getLayer(index);
        if (!layer)
            continue;
        // A layer without an image of its own draws from the font's main image, as the font does.
        const std::shared_ptr<Image>& source = layer->getImage() ? layer->getImage() : font.getImage();
        std::shared_ptr<ImageFrame> frame = source ? source->getFirstFrame() : nullptr;
        if (!frame)
            continue;
        graphics->setImageFrame(frame);
        font.setupGlyphQuad(*quad, layer.get(), c);
        graphics->setQuad(quad);
        const bool mask = frame->getImageData() && frame->getImageData()->isAlphaMask();
        Color color = Color::WHITE;
        // Only an alpha mask is tinted, by the label's colour for that layer or else the layer's
        // own. Other images are drawn with white.
        if (mask)
            color =
                index < m_textLines.layerColors.size() ? m_textLines.layerColors[index] : layer->getColor();
        graphics->setColor(color);
        // The cell is sized for the font's largest padding. A layer with padding 2 in a font whose
        // maximum is 6 shifts by 4 both ways, so the layers line up.
        const float d = padding - layer->getPadding();
        graphics->drawOffset(d, d);
    }
    graphics->endFrame();
}

} // namespace Tovan2
