#pragma once
// A text node whose text carries style markup ("[color=#ff0000]red[/color]", "[br]", "[image=…]").
// It lays its text out into runs, one per stretch of text between spaces, tags and line breaks,
// places inline images as sprites, breaks the runs into lines by its wrap style, keeps lines clear
// of the images, aligns each line and grows to fit. Layout runs when the text changes; drawing
// only draws the stored runs and images. The runs of one style (font and colours) are drawn by one
// label that holds them all as its lines, so a long text costs a few small records per word, not
// a node.
//
// Each text's markup starts from the label's own font, wrap style and alignments with empty tag
// stacks: a tag the text leaves open ends with it. Tab stops stay until a text sets others.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Color.h"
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

    // One stretch of text in one style: where it stands in the label, its size, and where its text
    // is kept (a line of the label that draws its style).
    struct Run
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        int style = 0;
        int index = 0;
    };

    // The finished lines, top to bottom, each a list of runs.
    const std::vector<std::vector<Run>>& getLines() const { return m_lines; }
    const UTF8String& getRunText(const Run& run) const;
    // The colours that replace the colours of the font's mask layers in the run (none: the font's).
    const ROVodiru<Color>& getRunLayerColors(const Run& run) const;
    // How many different styles the runs have (one drawing label each).
    int getStyleCount() const { return int(m_styles.size()); }
    int getImageCount() const { return int(m_images.size()); }
    // The image sprite number index (no range check).
    Sprite* getImageSprite(int index) const;
    uint32_t getLayoutCount() const { return m_layoutCount; }
    // The characters the last layout's scan went through: the whole text, escapes included, since
    // the scan never edits what it reads (removing each escape from it moved the rest of the text
    // every time).
    size_t getScannedLength() const { return m_scannedLength; }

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
    class StyleRuns;
    // A run of the line being laid out, with its own text and style until the line is finished.
    struct OpenRun
    {
        Run run;
        UTF8String text;
        std::shared_ptr<Font> font;
        ROVodiru<Color> layerColors;
    };

    void finishRun();
    void clearMarkupStacks();
    // The run's text and, measured in its font, its width.
    void setRunText(OpenRun& run, const UTF8String& text) const;
    // Moves the run right of any image it overlaps (to a new line when wrapping needs one).
    void avoidImages(OpenRun& run);
    void wrapRun(OpenRun& run);
    // Word wrap: the run starts a new line when it would fit on one of that width, and is dropped
    // otherwise.
    void wrapToNewLine(OpenRun& run, float width);
    void alignLine();
    // The line's runs handed to the labels of their styles.
    void keepLine();
    // The label that draws the style, made when it is first used.
    int styleOf(const OpenRun& run);

    UTF8String m_text;
    StyleState m_state;
    bool m_autoFitHeight = false;
    std::vector<std::shared_ptr<iStyleImage>> m_images;
    std::vector<std::vector<Run>> m_lines;
    std::vector<OpenRun> m_currentLine;
    std::vector<SmartPtr<StyleRuns>> m_styles;
    // The text being scanned, as code points (escapes already removed up to the scan position).
    std::vector<uint32_t> m_scan;
    size_t m_scanIndex = 0;
    size_t m_runStart = 0;
    float m_lastRunHeight = 0.0f;
    float m_lineRight = 0.0f;
    uint32_t m_layoutCount = 0;
    size_t m_scannedLength = 0;
};

} // namespace Tovan2
