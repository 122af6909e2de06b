#pragma once
// The engine's text node: a sprite that shows a text in a font. It breaks the text into lines by
// its wrap style (autowidth, wordwrap, truncate), places them left, centred or right, sizes itself
// to the text and hands the lines to the font to draw.
//
// Layout is eager and cached: every setter that changes the text, font, box, style, alignment,
// line height, layer colours or anchor lays the text out at once; drawing only draws the stored
// lines. With the "offset" pad style the label is drawn shifted by the font's padding so that the
// glyphs, not their padded cells, touch the anchored edge.
#include "engine/core/geometry/Rectangle.h"
#include "engine/scene/modifiers/kinds/iLayerColors.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/fonts/TextLines.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tovan2
{

class Font;

class Label : public Sprite, public iLayerColors
{
public:
    enum eTextWrapStyle : int
    {
        WrapAutoWidth = 0,
        WrapWordWrap,
        WrapTruncate,
    };
    enum ePadStyle : int
    {
        PadOffset = 0,
        PadNone,
    };
    enum eAlignH : int
    {
        AlignLeft = 0,
        AlignCenter,
        AlignRight,
    };

    // Null-terminated name tables, indexed as the enumerations above.
    static const char* const wrapStyleNames[];
    static const char* const padStyleNames[];
    static const char* const alignHNames[];

    // maxWidth and maxHeight start as width and height; roundPos is on.
    Label(float x, float y, float width, float height, int wrapStyle, std::shared_ptr<Font> font);
    Label();
    ~Label() override;

    // ---- node face ----

    // The sprite's keys, then the label's ("font" with "section", "color0"…, "wrapstyle",
    // "padstyle", "alignh", "autofitheight", "lineheight", "charspacing", "textid" or "text").
    void loadFromProperties(const PropertyNode* node) override;
    // The sprite's keys, then the label's.
    void set(const LuaVar& description) override;
    // The sprite's reset, then every label field back to its default, with no font and no text.
    void reset() override;
    // Draws the stored lines in the label's colour; never an image of its own.
    void draw(Graphics& graphics) override;
    std::string toString() const override;
    std::string toDebugString() const override;
    // The sprite's keys, then "text" (a step that sets the text) and "layerColor" with "layer" (a
    // fade of that layer's colour over the duration, or a step that sets it at once).
    void parseAnimation(std::shared_ptr<Modifier>& out, AnimTree* tree, const LuaVar& description,
                        int durationMs) override;

    // The anchor changes the pad offset, so each form lays out again when it changes the anchor.
    void setAnchor(int alignment) override;
    void setAnchor(const AnchorPoint& anchor) override;
    void setAnchor(float x, float y) override;

    // ---- operations added by the label ----

    // A label has no vertical alignment: 0, and setting it is ignored.
    virtual int getAlignV() const { return 0; }
    virtual void setAlignV(int) {}
    virtual int getAlignH() const { return m_alignH; }
    virtual void setAlignH(int alignH);
    // x, y: the pad offset; width, height: the size of the laid-out text.
    virtual const Rectangle_t<float>& getTextRect() const { return m_textRect; }
    // Backslash-n sequences become line feeds; the same text again changes nothing.
    virtual void setText(const UTF8String& text);
    virtual UTF8String getText() const { return m_text; }
    virtual void setMaxWidth(float width);
    virtual float getMaxWidth() const { return m_maxWidth; }
    virtual void setMaxHeight(float height);
    virtual float getMaxHeight() const { return m_maxHeight; }
    // Always lays out again, also for the current font.
    virtual void setFont(const std::shared_ptr<Font>& font);
    virtual std::shared_ptr<Font> getFont() const { return m_font; }
    // The most text layers a label keeps colours for; fonts have a few.
    static constexpr int MAX_LAYER_COLORS = 32;
    // Grows the colour list with opaque black to reach the layer; the colour's alpha is not taken.
    // A layer from MAX_LAYER_COLORS on is logged and ignored.
    void setLayerColor(const Color& color, int layer) override;
    void ensureLayerColors(int count) override;
    // Opaque black for a layer without a colour of its own.
    Color getLayerColor(int index) const override;
    virtual void setWrapStyle(int wrapStyle);
    virtual int getWrapStyle() const { return m_wrapStyle; }
    virtual void updateLayout();

    // ---- plain operations ----

    void setAutoFitHeight(bool autoFit);
    bool isAutoFitHeight() const { return m_autoFitHeight; }
    void setLineHeight(float height);
    float getLineHeight() const { return m_lineHeight; }
    void setPadStyle(int padStyle);
    int getPadStyle() const { return m_padStyle; }
    // Takes effect at the next layout.
    void setCharSpacing(float spacing) { m_textLines.charSpacing = spacing; }
    float getCharSpacing() const { return m_textLines.charSpacing; }
    const TextLines& getTextLines() const { return m_textLines; }
    // lineHeight when 0 or more, else the font's line height.
    float resolveLineHeight() const;
    // The ink right edge (which 0) of the first count characters (-1: all); 0 without a font.
    float measureText(const UTF8String& text, int which = 0, int count = -1) const;
    // The colour letter and styled labels paint with: the font's when it colours itself or there
    // are no layer colours, else the first layer colour.
    Color getTextColor() const;
    // How many layouts have run (the cache check of tests and benchmarks).
    uint32_t getLayoutCount() const { return m_layoutCount; }

    // The class "Label" (base "Sprite", registered first when missing) with its methods.
    static void registerLuaClass(LuaState& host);

    static std::shared_ptr<Factory> createFactory();

protected:
    // The label's own keys of the readers, without the sprite's.
    void readLabelProperties(const PropertyNode& node);
    void readLabelLua(const LuaVar& description);

    void breakLines();
    void placeLines();
    // The text's offset by the font's padding, from the anchor (part of placing the lines).
    void placePadOffset();

    TextLines m_textLines;
    // The widths wrapping measured, line by line while the lines are broken; NaN where placing the
    // lines has to measure them.
    std::vector<float> m_knownLineWidths;
    std::shared_ptr<Font> m_font;
    UTF8String m_text;
    Rectangle_t<float> m_textRect;
    int m_wrapStyle = WrapAutoWidth;
    int m_alignH = AlignLeft;
    int m_padStyle = PadOffset;
    bool m_autoFitHeight = true;
    float m_maxWidth = 0.0f;
    float m_maxHeight = 0.0f;
    float m_lineHeight = -1.0f;

private:
    struct EncodedParagraph;

    void wrapParagraph(const EncodedParagraph& paragraph);
    void truncateParagraph(const std::vector<uint32_t>& paragraph, const std::vector<uint32_t>& ellipsis);
    float widthOf(const std::vector<uint32_t>& text, int count) const;
    // The widths of the rest of the text from `from` on, widths[i] for its first i characters, as far
    // as the first that is wider than the box (or the whole rest when it fits), measuring about
    // `guess` characters first. Gives that count.
    int measureLinePrefixes(const EncodedParagraph& text, size_t from, size_t guess,
                            std::vector<float>& widths) const;
    // A line of the text; its width when wrapping already measured it (else NaN).
    void addLine(UTF8String text, float width = NAN);

    uint32_t m_layoutCount = 0;
};

} // namespace Tovan2
