#pragma once
// Draws recorded during a frame and rasterised when something needs their pixels: the target is
// cut into tiles of whole rows, which worker threads rasterise at the same time, each tile
// taking the draws in the order they came. A tile sets up and steps every primitive exactly as
// a whole-target pass would, so the frame comes out the same as drawing each call at once.
#include "platform/d3d9/RasterSettings.h"
#include "platform/d3d9/Rasteriser.h"
#include "platform/d3d9/WorkerPool.h"

#include <memory>
#include <vector>

namespace platform::d3d9
{

struct PixelStore;

// Everything a draw call's primitives need from the device's states.
struct DrawState
{
    raster::TargetSetup target;
    raster::TextureSetup texture;
    raster::StageSetup stage;
    raster::BlendSetup blend;
    uint32_t cullMode = 3;
    bool flat = false;
};

class DrawQueue
{
public:
    explicit DrawQueue(const RasterSettings& settings);

    // Starts a draw call; `stores` stay alive until its primitives are drawn.
    void begin(const DrawState& state, std::shared_ptr<PixelStore> target,
               std::shared_ptr<PixelStore> texture);
    void triangle(const raster::RasterVertex& a, const raster::RasterVertex& b,
                  const raster::RasterVertex& c);
    void line(const raster::RasterVertex& a, const raster::RasterVertex& b);
    void point(const raster::RasterVertex& a);

    bool empty() const { return m_primitives.empty(); }
    // Rasterises everything recorded, then forgets it. `serial` draws on this thread in one pass.
    void flush(bool serial = false);

private:
    enum class Kind : uint8_t
    {
        Triangle,
        Line,
        Point
    };

    struct Primitive
    {
        uint32_t firstVertex;
        uint32_t state;
        Kind kind;
    };

    void add(Kind kind, const raster::RasterVertex* vertices, int count);
    // Every primitive recorded, as a list of their indices.
    struct AllPrimitives
    {
        uint32_t count;
        size_t size() const { return count; }
        uint32_t operator[](size_t i) const { return uint32_t(i); }
    };

    void draw(raster::Rasteriser& rasteriser, const Primitive& primitive, uint32_t& begun);
    // Draws the primitives listed (indices in recorded order) within the rasteriser's band.
    template <typename List> void drawList(raster::Rasteriser& rasteriser, const List& list);

    RasterSettings m_settings;
    std::unique_ptr<WorkerPool> m_pool;
    std::vector<raster::Rasteriser> m_rasterisers;
    std::vector<DrawState> m_states;
    std::vector<std::shared_ptr<PixelStore>> m_held;
    std::vector<Primitive> m_primitives;
    std::vector<raster::RasterVertex> m_vertices;
    // For each tile, the primitives that may touch it, in the order they came.
    std::vector<std::vector<uint32_t>> m_bins;
    size_t m_binsUsed = 0;
    std::vector<uint32_t> m_tiles;
    bool m_avx2 = false;
};

} // namespace platform::d3d9
