#pragma once
// The engine's font interface: what text nodes use to measure, lay out and draw their text.
#include "engine/core/geometry/Color.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/text/UTF8String.h"

#include <cstdint>

namespace Tovan2
{

class Graphics;
struct TextLayout;
struct TextLines;

class Font : public BaseObject
{
public:
    // Which maximum of a layout measure answers.
    enum eMeasure : int
    {
        MeasureInkRight = 0,
        MeasureAdvance = 1,
        MeasureTightRight = 2,
    };

    ~Font() override = default;

    // Draws the lines glyph by glyph in the context's current settings (the text node's).
    virtual void draw(Graphics& graphics, const TextLines& lines) = 0;
    // One maximum (eMeasure) of the layout of count characters from start (count < 0: to the end).
    virtual float measure(const UTF8String& text, float extraSpacing, int which, int start, int count) = 0;
    // Appends one placement per character of the range and raises the layout's maxima.
    virtual void layout(const UTF8String& text, TextLayout& layout, float extraSpacing, int start,
                        int count) = 0;
    // True when the font has the character or a look-alike for it.
    virtual bool canDisplay(uint32_t c) = 0;
    virtual bool getOptionA() const = 0;
    virtual void setOptionA(bool option) = 0;
    virtual bool getOptionB() const = 0;
    // Twice the largest layer padding plus the lowest glyph bottom.
    virtual float getNaturalLineHeight() const = 0;
    virtual float getBaseline() const = 0;
    virtual float getCharSpacing() const = 0;
    // The file's line height when above 0, else the natural one.
    virtual float getLineHeight() const = 0;
    // The last layer's colour; opaque black without layers.
    virtual Color getDefaultColor() const = 0;
    // False when the glyphs are a mask coloured by the layers (the first layer's image, else the
    // main image, is alpha-only).
    virtual bool hasOwnColors() const = 0;
    virtual int getLayerCount() const = 0;
    virtual float getMaxPadding() const = 0;
};

} // namespace Tovan2
