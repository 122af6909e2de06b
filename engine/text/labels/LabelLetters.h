#pragma once
// A label whose text is shown as one small sprite per letter, so that modifiers can move, turn,
// scale or fade each letter on its own (score floaters). Each visible glyph is rendered with all
// font layers into an image of its own; the sprites are the label's children at the glyphs' laid-out
// places. The letters are rebuilt at the first draw after the text or font changed; the old ones
// are marked obsolete and leave at the next purge.
#include "engine/core/containers/SmartPtr.h"
#include "engine/text/labels/Label.h"

#include <memory>
#include <vector>

namespace Tovan2
{

class BitmapFont;
class Renderer;

class LabelLetters : public Label
{
public:
    LabelLetters();
    ~LabelLetters() override;

    void loadFromProperties(const PropertyNode* node) override;
    void set(const LuaVar& description) override;
    // Rebuilds the letters when marked; the text itself is drawn by the letter children.
    void draw(Graphics& graphics) override;
    // Marks the letters for a rebuild, also for the same text.
    void setText(const UTF8String& text) override;
    void setFont(const std::shared_ptr<Font>& font) override;

    // Marks every letter obsolete and forgets it.
    void removeLetters();
    // Lays the text out and makes one letter sprite per visible glyph, offset by (ox, oy).
    void layoutLetters(Renderer& renderer, float ox, float oy);

    const std::vector<SmartPtr<Sprite>>& getLetters() const { return m_letters; }
    bool areLettersDirty() const { return m_lettersDirty; }

    // The class "LabelLetters" (base "Label").
    static void registerLuaClass(LuaState& host);

    static std::shared_ptr<Factory> createFactory();

private:
    void renderGlyph(Image& image, uint32_t c);

    std::vector<SmartPtr<Sprite>> m_letters;
    bool m_lettersDirty = true;
    std::shared_ptr<BitmapFont> m_bitmapFont;
};

} // namespace Tovan2
