#pragma once
// A text node whose text carries style markup ("[color=#ff0000]red[/color]", "[br]", "[image=…]").
// It lays its text out into runs, one label per stretch of text between spaces, tags and line
// breaks, places inline images as sprites, breaks the runs into lines by its wrap style, keeps
// lines clear of the images, aligns each line and grows to fit. Layout runs when the text changes;
// drawing only draws the stored runs and images.
//
// Tag stacks, the font, wrap style, alignments and tab stops are not reset between texts: a tag
// left open stays in force for the next text.
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/markup/StyleState.h"
#include "engine/text/markup/iStyleHost.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tovan2
{

class Font;
class Image;
class Label;

class LabelStyle : public Sprite, public iStyleHost
{
public:
    LabelStyle(std::shared_ptr<Font> font, float x, float y, float width, float height, int wrapStyle);
    // At (0, 0), 0 × 0, without a font, autowidth.
    LabelStyle();
    ~LabelStyle() override;

    // The sprite's keys, then "font" with "section", "wrapstyle", "alignh", "autofitheight", and
    // "text" or else "textid".
    void loadFromProperties(const PropertyNode* node) override;
    // The sprite's keys, then "font" (with "section"), "wrapStyle", "align" or "alignH",
    // "autoFitHeight", and "text" or else "textId".
    void set(const LuaVar& description) override;
    // The runs in order, then the images above them.
    void draw(Graphics& graphics) override;

    // Backslash-n sequences become line feeds; a different text is laid out at once.
    virtual void setText(const UTF8String& text);
    virtual void relayout();
    const UTF8String& getText() const { return m_text; }

    void setAutoFitHeight(bool autoFit) { m_autoFitHeight = autoFit; }
    bool isAutoFitHeight() const { return m_autoFitHeight; }
    void setWrapStyle(int wrapStyle) { m_state.wrapStyle = wrapStyle; }
    void setAlignH(int alignH) { m_state.alignH = alignH; }
    const std::shared_ptr<Font>& getFont() const { return m_state.font; }

    // The finished lines, top to bottom, each a list of run labels.
    const std::vector<std::vector<SmartPtr<Label>>>& getLines() const { return m_lines; }
    int getImageCount() const { return int(m_images.size()); }
    // The image sprite number index (no range check).
    Sprite* getImageSprite(int index) const;
    uint32_t getLayoutCount() const { return m_layoutCount; }

    // ---- what the markup tags use ----

    StyleState& getStyleState() override { return m_state; }
    void newLine() override;
    // Later runs use it; nothing is laid out again.
    void setFont(const std::shared_ptr<Font>& font) override;
    std::shared_ptr<Font> findFont(const std::string& name, const std::string& section) override;
    std::shared_ptr<iStyleImage> createImage(const std::string& name, const std::string& section, float x,
                                             float y) override;
    void addImage(const std::shared_ptr<iStyleImage>& image) override;
    float getWidth() const override { return Sprite::getWidth(); }
    float getHeight() const override { return Sprite::getHeight(); }
    void setWidth(float width) override;
    void setHeight(float height) override;

    // The class "LabelStyle" (base "Sprite").
    static void registerLuaClass(LuaState& host);

    static std::shared_ptr<Factory> createFactory();

protected:
    // The image resource an "image" tag names; empty when there is none.
    virtual std::shared_ptr<Image> findImage(const std::string& name, const std::string& section);

private:
    void finishRun();
    // Moves the run right of any image it overlaps (to a new line when wrapping needs one).
    void avoidImages(Label& run, float runWidth, float runHeight);
    void wrapRun(Label& run, float runWidth, float runHeight);
    // Word wrap: the run starts a new line when it would fit on one of that width, and is dropped
    // otherwise.
    void wrapToNewLine(Label& run, float runWidth, float runHeight, float width);
    void alignLine();

    UTF8String m_text;
    StyleState m_state;
    bool m_autoFitHeight = false;
    std::vector<std::shared_ptr<iStyleImage>> m_images;
    std::vector<std::vector<SmartPtr<Label>>> m_lines;
    std::vector<SmartPtr<Label>> m_currentLine;
    // The text being scanned, as code points (escapes already removed up to the scan position).
    std::vector<uint32_t> m_scan;
    size_t m_scanIndex = 0;
    size_t m_runStart = 0;
    float m_lastRunHeight = 0.0f;
    float m_lineRight = 0.0f;
    uint32_t m_layoutCount = 0;
};

} // namespace Tovan2
