#pragma once
// A font whose glyphs are rectangles of images, drawn as one textured quad per glyph and layer.
// Layers (a shadow, an outline, a face) are drawn from the last to the first, so the first lies
// on top. The font is built from the "font" node of a font file; the font resource then adds its
// layers and images. After that it does not change, except for the one quad reused for drawing,
// which makes drawing main-thread only.
//
// Characters the font lacks fall back to a look-alike (a curly quote to the straight one, a dash
// to the hyphen); what still has no glyph is laid out with the default glyph and drawn as a box.
// Glyphs are drawn on whole pixels so that text stays sharp at 1:1.
#include "engine/core/containers/ROVodiru.h"
#include "engine/text/fonts/Font.h"
#include "engine/text/fonts/Glyph.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tovan2
{

class FontLayer;
class Image;
class PropertyNode;
class Quad;

class BitmapFont : public Font
{
public:
    // Reads "charspacing", "spacewidth", "lineheight", "baseline", "chars", "newkerning" and
    // "manualkerning" (the latter win for the same pair). Breaks of the format (a glyph lacking a
    // required key, values out of range) are appended to problems; the glyph concerned is left out.
    // Pieces the format lets a reader pass over are left out and only noted in skipped: a glyph whose
    // "c" is beyond U+10FFFF, a kerning character that cannot be read, a kerning entry whose amount
    // is no usable number, and kerning for a left character the font has no glyph of (which would
    // otherwise create an empty, invisible glyph for it).
    BitmapFont(const PropertyNode& fontNode, std::shared_ptr<Image> image,
               std::vector<std::string>* problems = nullptr, std::vector<std::string>* skipped = nullptr);
    ~BitmapFont() override;
    // The ASCII table points into the font's own glyphs.
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    void draw(Graphics& graphics, const TextLines& lines) override;
    float measure(const UTF8String& text, float extraSpacing, int which, int start, int count) override;
    void layout(const UTF8String& text, TextLayout& layout, float extraSpacing, int start,
                int count) override;
    bool canDisplay(uint32_t c) override { return resolveGlyph(c) != 0; }
    bool getOptionA() const override { return m_optionA; }
    void setOptionA(bool option) override { m_optionA = option; }
    bool getOptionB() const override { return m_optionB; }
    float getNaturalLineHeight() const override { return 2.0f * m_maxPadding + m_maxGlyphBottom; }
    float getBaseline() const override { return m_baseline; }
    float getCharSpacing() const override { return m_charSpacing; }
    float getLineHeight() const override;
    Color getDefaultColor() const override;
    bool hasOwnColors() const override;
    int getLayerCount() const override { return m_layers.size(); }
    float getMaxPadding() const override { return m_maxPadding; }

    // The character that will stand for c: c itself for printable ASCII, break spaces and
    // characters the font has; else the first look-alike the font has; else 0.
    uint32_t resolveGlyph(uint32_t c) const;
    // The record of the resolved character; the default glyph when there is none.
    const Glyph& getGlyph(uint32_t c) const;
    // True when the resolved character has a record of its own.
    bool hasGlyph(uint32_t c) const;
    // Layer number index; empty (and an error in the log) outside 0 to getLayerCount() - 1.
    std::shared_ptr<FontLayer> getLayer(int index) const;
    // The quad becomes the glyph's cell in the layer (its size, and its texture coordinates in the
    // layer's image, else the main image). A missing layer counts as padding 0 over the main image.
    void setupGlyphQuad(Quad& quad, const FontLayer* layer, uint32_t c) const;
    // The glyph's extra advance before the next character; 0 when it has none.
    static float getKerning(const Glyph& glyph, uint32_t next);

    // Appends a layer (drawn before the ones already there, which end up above it) and raises the
    // largest padding.
    void addLayer(const std::shared_ptr<FontLayer>& layer);
    const std::shared_ptr<Image>& getImage() const { return m_image; }
    void setImage(std::shared_ptr<Image> image) { m_image = std::move(image); }
    const Glyph& getDefaultGlyph() const { return m_defaultGlyph; }
    float getMaxGlyphBottom() const { return m_maxGlyphBottom; }
    int getGlyphCount() const { return int(m_glyphs.size()); }

private:
    void readGlyphs(const PropertyNode& fontNode, std::vector<std::string>& problems,
                    std::vector<std::string>& skipped);
    void readKerning(const PropertyNode& fontNode, const char* key, std::vector<std::string>& skipped);
    // The image a layer draws from: its own, else the main image.
    const std::shared_ptr<Image>& sourceImage(const FontLayer* layer) const;
    // getGlyph without the look-ups for the ASCII characters most text is made of.
    const Glyph& glyphFor(uint32_t c) const { return c < 0x80 ? *m_asciiGlyphs[c] : getGlyph(c); }

    std::shared_ptr<Image> m_image;
    ROVodiru<std::shared_ptr<FontLayer>> m_layers;
    std::unordered_map<int, Glyph> m_glyphs;
    float m_charSpacing = 0.0f;
    float m_lineHeight = 0.0f;
    float m_maxGlyphBottom = 0.0f;
    float m_baseline = 0.0f;
    // Flags kept for scripts and subclasses; nothing in the engine reads them.
    bool m_optionA = true;
    bool m_optionB = false;
    float m_maxPadding = 0.0f;
    Glyph m_defaultGlyph;
    std::shared_ptr<Quad> m_glyphQuad;
    // getGlyph of each ASCII character, filled once the glyphs are read (they do not change after).
    const Glyph* m_asciiGlyphs[0x80] = {};
};

} // namespace Tovan2
