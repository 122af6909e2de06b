#pragma once
// Draws recorded during a frame and rasterised when something needs their pixels: the target is
// cut into tiles of whole rows, which worker threads rasterise at the same time, each tile
// taking the draws in the order they came. A tile sets up and steps every primitive exactly as
// a whole-target pass would, so the frame comes out the same as drawing each call at once.
#include "platform/d3d9/RasterSettings.h"
#include "platform/d3d9/Rasteriser.h"
#include "platform/d3d9/WorkerPool.h"

#include <functional>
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

// A clear of one rectangle of a target (and of its depth buffer), in submission order.
struct ClearArea
{
    uint32_t* pixels = nullptr; // null: the colour is left alone
    int pitch = 0;
    uint32_t value = 0;
    float* depth = nullptr; // null: the depth is left alone
    int depthPitch = 0;
    int depthLeft = 0, depthRight = 0, depthBottom = 0; // the part of the rows the depth buffer has
    float depthValue = 1.0f;
    int left = 0, top = 0, right = 0, bottom = 0;
};

class DrawQueue
{
public:
    explicit DrawQueue(const RasterSettings& settings);
    ~DrawQueue();
    DrawQueue(const DrawQueue&) = delete;
    DrawQueue& operator=(const DrawQueue&) = delete;

    // Starts a draw call; the stores of its target and texture stay alive until it is drawn.
    void begin(const DrawState& state, std::shared_ptr<PixelStore> target,
               std::shared_ptr<PixelStore> texture);
    void triangle(const raster::RasterVertex& a, const raster::RasterVertex& b,
                  const raster::RasterVertex& c);
    void line(const raster::RasterVertex& a, const raster::RasterVertex& b);
    void point(const raster::RasterVertex& a);
    using ClearArea = platform::d3d9::ClearArea;
    void clear(const ClearArea& area, std::shared_ptr<PixelStore> target, std::shared_ptr<PixelStore> depth);
    // Clears the area's rows top..bottom - 1.
    static void clearRows(const ClearArea& area, int top, int bottom);

    // Rasterises everything recorded, after the frame in flight, then forgets it. `serial`
    // draws on this thread in one pass.
    void flush(bool serial = false);
    // Hands what is recorded to the workers and returns; recording goes on into a second frame.
    // `rows` rows of tiles are run, and `finished(top, bottom)` is called for each tile's rows
    // once its drawing is done (to present them). The next flush or submit waits for it.
    void submit(int rows, std::function<void(int, int)> finished);
    // Waits for the frame in flight.
    void wait();

private:
    enum class Kind : uint8_t
    {
        Triangle,
        Line,
        Point,
        Clear
    };

    struct Primitive
    {
        uint32_t firstVertex; // or the clear's index
        uint32_t state;
        Kind kind;
    };

    // What one frame recorded.
    struct Frame
    {
        std::vector<DrawState> states;
        std::vector<std::shared_ptr<PixelStore>> held;
        std::vector<Primitive> primitives;
        std::vector<raster::RasterVertex> vertices;
        std::vector<ClearArea> clears;
        // For each tile, the primitives that may touch it, in the order they came.
        std::vector<std::vector<uint32_t>> bins;
        size_t binsUsed = 0;

        void hold(std::shared_ptr<PixelStore> store);
        void forget();
    };

    void add(Kind kind, const raster::RasterVertex* vertices, int count);
    void bin(uint32_t index, int top, int bottom);
    void runTile(const Frame& frame, unsigned tile, unsigned participant);
    // Every primitive recorded, as a list of their indices.
    struct AllPrimitives
    {
        uint32_t count;
        size_t size() const { return count; }
        uint32_t operator[](size_t i) const { return uint32_t(i); }
    };

    static void draw(const Frame& frame, raster::Rasteriser& rasteriser, const Primitive& primitive,
                     uint32_t& begun);
    // Draws the primitives listed (indices in recorded order) within the rasteriser's band.
    template <typename List>
    static void drawList(const Frame& frame, raster::Rasteriser& rasteriser, const List& list, int top,
                         int bottom);

    RasterSettings m_settings;
    std::vector<raster::Rasteriser> m_rasterisers;
    Frame m_recording;
    Frame m_flight; // read by the workers while a submitted frame is drawn
    std::vector<uint32_t> m_tiles;
    std::function<void(unsigned, unsigned)> m_flightJob;
    std::function<void(int, int)> m_finished;
    std::unique_ptr<WorkerPool> m_pool; // last: its threads stop before the frames go
};

} // namespace platform::d3d9
