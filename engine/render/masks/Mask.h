#pragma once
// A hit mask: which pixels of an image count as inside for mouse hit tests. Loaded by name from a
// mask image (grey levels, or a colour lookup) like any resource, or built from the alpha of an
// image frame when a sprite asks for pixel-accurate hits without a named mask. A mask keeps its
// data for its whole life: unloading its section does not drop it.
#include "engine/core/resources/ResourceObject.h"
#include "engine/render/masks/MaskData.h"

#include <memory>

namespace Tovan2
{

class ImageFrame;

class Mask : public ResourceObject
{
public:
    enum eKind : int
    {
        KIND_ALPHA = 0,
        KIND_BITS = 1,
        KIND_COLOR_LUT = 2,
    };

    Mask() = default;
    // From the frame's alpha, of the kind with the threshold; loaded unless the frame's pixels
    // cannot be locked.
    Mask(const ImageFrame& frame, int kind, float threshold);
    ~Mask() override;

    // "alphamask", "bitmask", "colorlut" (the last one present names the file and the kind),
    // "hitmaskthreshold", "framecount".
    void loadFromProperties(const PropertyNode& node) override;
    void loadFromLua(const LuaVar& table) override;
    void load(ResourceManagerBase* manager) override;
    std::shared_ptr<BaseObject> getContent() override { return shared_from_this(); }
    // A mask keeps its data and its loaded flag.
    void unload(ResourceManagerBase* /*manager*/) override {}
    std::string toString() const override;

    // Builds the data of the mask's kind from a picture's bytes (kind 1 then converted to bits);
    // an error code, ERROR_NONE when the data was made. The data is untouched on failure.
    int readData(const unsigned char* bytes, size_t size);
    // Kind 1, and 8-bit data becomes bits with the current threshold. Without data only the kind
    // changes.
    void convertToBitMask();
    // The bit at the pixel of a bit mask; false elsewhere.
    bool getPixel(int x, int y) const;

    const MaskData* getData() const { return m_data.get(); }
    int getKind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    float getThreshold() const { return m_threshold; }
    void setThreshold(float threshold) { m_threshold = threshold; }
    int getFrameCount() const { return m_frameCount; }
    void setFrameCount(int count) { m_frameCount = count; }
    // The rows of one frame: the data height divided by the frame count; 0 without data.
    int getFrameHeight() const;

    static void registerLuaClass(LuaState& host) { registerKindLuaClass(host, "Mask"); }

private:
    std::unique_ptr<MaskData> m_data;
    int m_kind = KIND_ALPHA;
    float m_threshold = 0.5f;
    int m_frameCount = 1;
};

using MaskPtr = std::shared_ptr<Mask>;

} // namespace Tovan2
