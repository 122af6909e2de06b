// Drawing a bitmap font: glyph cells in the layers' images, and a text node's lines glyph by glyph.
#include "engine/core/geometry/AnchorPoint.h"
#include "engine/core/geometry/Quad.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontCharacters.h"
#include "engine/text/fonts/FontLayer.h"
#include "engine/text/fonts/TextLayout.h"
#include "engine/text/fonts/TextLines.h"

#include <cmath>
#include <vector>

namespace Tovan2
{

namespace
{

bool isAlphaOnly(const std::shared_ptr<Image>& image)
{
    if (!image)
        return false;
    const std::shared_ptr<ImageFrame> frame = image->getFirstFrame();
    return frame && frame->getImageData() && frame->getImageData()->isAlphaMask();
}

// Glyph positions on whole pixels keep the glyphs' texels on the screen's pixels at 1:1.
float wholePixel(float value)
{
    return std::floor(value + 0.5f);
}

} // namespace

const std::shared_ptr<Image>& BitmapFont::sourceImage(const FontLayer* layer) const
{
    return layer && layer->getImage() ? layer->getImage() : m_image;
}

bool BitmapFont::hasOwnColors() const
{
    const FontLayer* first = m_layers.size() > 0 ? m_layers[0].get() : nullptr;
    return !isAlphaOnly(sourceImage(first));
}

void BitmapFont::setupGlyphQuad(Quad& quad, const FontLayer* layer, uint32_t c) const
{
    const Glyph& glyph = getGlyph(c);
    const float p = layer ? layer->getPadding() : 0.0f;
    quad.setRect(Rectangle_t<float>(0.0f, 0.0f, glyph.sw + 2.0f * p, glyph.sh + 2.0f * p));

    // A layer image is laid out like the main image with every cell wider by 2p, unless the layer
    // lists its own positions. A character it does not list takes that computed cell.
    float u = glyph.sx + 2.0f * p * float(glyph.ix);
    float v = glyph.sy + 2.0f * p * float(glyph.iy);
    if (layer && layer->hasPositions())
        layer->findPosition(int(resolveGlyph(c)), u, v);

    float width = 0.0f, height = 0.0f;
    if (const std::shared_ptr<Image>& image = sourceImage(layer))
        if (const std::shared_ptr<ImageFrame> frame = image->getFirstFrame())
        {
            width = float(frame->getPixelRect().width);
            height = float(frame->getPixelRect().height);
        }
    float uL = 0.0f, vT = 0.0f, uR = 0.0f, vB = 0.0f;
    if (width > 0.0f && height > 0.0f)
    {
        uL = u / width;
        vT = v / height;
        uR = (u + glyph.sw + 2.0f * p) / width;
        vB = (v + glyph.sh + 2.0f * p) / height;
    }
    const float us[4] = {uL, uR, uR, uL};
    const float vs[4] = {vT, vT, vB, vB};
    for (int i = 0; i < 4; ++i)
    {
        quad.getVertex(i).u = us[i];
        quad.getVertex(i).v = vs[i];
    }
}

void BitmapFont::draw(Graphics& graphics, const TextLines& lines)
{
    std::vector<TextLayout> layouts(size_t(lines.lines.size()));
    std::vector<std::vector<uint32_t>> texts(layouts.size());
    for (int32_t i = 0; i < lines.lines.size(); ++i)
    {
        layout(lines.lines[i].text, layouts[size_t(i)], lines.charSpacing, 0, -1);
        texts[size_t(i)] = decodeCharacters(lines.lines[i].text.str());
    }

    const float pivotX = graphics.getPivot().x;
    const float pivotY = graphics.getPivot().y;
    for (int k = m_layers.size() - 1; k >= 0; --k)
    {
        const FontLayer& layer = *m_layers[k];
        const std::shared_ptr<Image>& image = sourceImage(&layer);
        if (!image || !image->getFirstFrame())
            continue;
        graphics.setImageFrame(image->getFirstFrame());
        if (isAlphaOnly(image))
            graphics.setColor(k < lines.layerColors.size() ? lines.layerColors[k] : layer.getColor());
        else
            graphics.setColor(Color::WHITE);

        const float p = layer.getPadding();
        for (int32_t l = 0; l < lines.lines.size(); ++l)
        {
            const TextLine& line = lines.lines[l];
            const std::vector<uint32_t>& text = texts[size_t(l)];
            const TextLayout& placed = layouts[size_t(l)];
            for (size_t i = 0; i < text.size() && int32_t(i) < placed.placements.size(); ++i)
            {
                const uint32_t r = resolveGlyph(text[i]);
                if (isBreakSpace(r))
                    continue;
                const GlyphPlacement& placement = placed.placements[int32_t(i)];
                const float px = wholePixel(line.x - p + placement.left);
                const float py = wholePixel(line.y - p + placement.top);
                if (hasGlyph(r))
                {
                    // The node's rotation and scale act about its own pivot for every glyph.
                    graphics.setPivot(pivotX - px, pivotY - py);
                    setupGlyphQuad(*m_glyphQuad, &layer, r);
                    graphics.setQuad(m_glyphQuad);
                    graphics.drawOffset(px, py);
                }
                else
                {
                    // A box in the current colour stands for a character the font cannot show. Its
                    // rectangle is in the node's own coordinates, so it turns about the node's pivot.
                    graphics.setPivot(pivotX, pivotY);
                    graphics.fillRect(Rectangle_t<float>(px + 1.0f, py + 1.0f,
                                                         m_defaultGlyph.width + 2.0f * p - 1.0f,
                                                         m_maxGlyphBottom + 2.0f * p - 1.0f));
                }
            }
        }
    }
    AnchorPoint pivot;
    pivot.type = AnchorPoint::Absolute;
    pivot.x = pivotX;
    pivot.y = pivotY;
    pivot.roundDown = true;
    graphics.setPivot(pivot);
}

} // namespace Tovan2
