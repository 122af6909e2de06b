#pragma once
// One layer of a bitmap font (a face, an outline, a shadow): its image, its colour and how far its
// glyph cells reach beyond the glyphs on every side.
#include "engine/core/geometry/Color.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tovan2
{

class Image;
class PropertyNode;

class FontLayer
{
public:
    // Layer paddings beyond this are refused: a glyph cell that much wider is no outline.
    static constexpr float MAX_PADDING = 256.0f;

    FontLayer(std::shared_ptr<Image> image, float padding, const Color& color);
    virtual ~FontLayer();

    // The layer described by a "layers" node of a font file, without its image: "color" (packed
    // ARGB), "padding" and the optional "chars" positions. A problem (a missing or unusable key)
    // is appended to problems; the layer is still made, with 0 for what could not be read. A
    // position whose "c" is beyond U+10FFFF is passed over and noted in skipped.
    static std::shared_ptr<FontLayer> fromNode(const PropertyNode& node, std::vector<std::string>& problems,
                                               std::vector<std::string>* skipped = nullptr);

    const std::shared_ptr<Image>& getImage() const { return m_image; }
    void setImage(std::shared_ptr<Image> image) { m_image = std::move(image); }
    float getPadding() const { return m_padding; }
    const Color& getColor() const { return m_color; }

    // The position of a character's cell in this layer's image, when the file lists positions.
    bool hasPositions() const { return !m_positions.empty(); }
    // False when the character has no position.
    bool findPosition(int c, float& x, float& y) const;
    void setPosition(int c, float x, float y) { m_positions[c] = {x, y}; }

private:
    std::shared_ptr<Image> m_image;
    float m_padding;
    Color m_color;
    std::unordered_map<int, std::pair<float, float>> m_positions;
};

} // namespace Tovan2
