/*
 * Records draws and clears as a list of primitives, sorts them by rows into horizontal tiles, and
 * has a pool of threads rasterise the tiles. A tile replays its primitives in recorded order, so
 * overlapping draws come out as in a serial run. begin sets the state for the triangles, lines and
 * points that follow, and must be called again after flush or submit, which empty the recording.
 * flush draws the recording before it returns; submit hands it to the pool and returns, with one
 * frame in flight at most, and wait retires that frame.
 */
#include "platform/d3d9/DrawQueue.h"

#include "platform/d3d9/Surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::d3d9
{

// The setting wins, then the environment variable, then the processor's thread count. Each may be
// 0 to pass the choice on: text that is no number reads as 0, and a negative number is raised to
// 0.
unsigned rasterThreads(const RasterSettings& settings)
{
    unsigned threads = settings.threads;
    if (threads == 0)
    {
        if (const char* text = std::getenv("LARKSPUR_D3D9_THREADS"))
        {
            threads = unsigned(std::clamp(std::atol(text), 0L, 256L));
        }
    }
    if (threads == 0)
    {
        threads = std::thread::hardware_concurrency();
    }
    // hardware_concurrency may return 0 when it cannot tell, so at least one thread is ensured
    // here.
    return std::clamp(threads, 1u, 256u);
}

DrawQueue::DrawQueue(const RasterSettings& settings) : m_settings(settings)
{
    // Row numbers are divided by the tile height, so it must not be 0 or negative.
    m_settings.tileHeight = std::max(settings.tileHeight, 1);
    const unsigned threads = rasterThreads(settings);
    // One rasteriser per thread, picked by participant number, so that threads share no rasteriser
    // state.
    m_rasterisers.resize(threads);
    const bool avx2 = settings.allowAvx2 && raster::cpuHasAvx2();
    for (raster::Rasteriser& r : m_rasterisers)
    {
        r.setMode(false, avx2);
    }
    m_pool = std::make_unique<WorkerPool>(threads);
}

// The workers read this object's frame, rasterisers and callback, so they must be done before the
// members go.
DrawQueue::~DrawQueue()
{
    wait();
}

// Keeps the pixels alive until the frame has been drawn, even if their surface or texture is
// released meanwhile. The search covers the last 8 entries only; a store missed by it is held
// twice, which does no harm. Null is not stored.
void DrawQueue::Frame::hold(std::shared_ptr<PixelStore> store)
{
    // Draws mostly keep their target and take turns among a few textures.
    for (size_t i = held.size(), seen = 0; i > 0 && seen < 8; --i, ++seen)
    {
        if (held[i - 1] == store)
        {
            return;
        }
    }
    if (store)
    {
        held.push_back(std::move(store));
    }
}

// Clears the lists without freeing their memory, so the next frame can reuse it. Bins from
// binsUsed on are empty already.
void DrawQueue::Frame::forget()
{
    for (size_t tile = 0; tile < binsUsed; ++tile)
    {
        bins[tile].clear();
    }
    binsUsed = 0;
    primitives.clear();
    vertices.clear();
    clears.clear();
    states.clear();
    held.clear();
}

void DrawQueue::begin(const DrawState& state, std::shared_ptr<PixelStore> target,
                      std::shared_ptr<PixelStore> texture)
{
    m_recording.hold(std::move(target));
    m_recording.hold(std::move(texture));
    // Later primitives refer to this entry by its index, which add takes as the last one.
    m_recording.states.push_back(state);
}

// Both rows are inclusive and need 0 <= top <= bottom. With tiles of 64 rows, rows 60 to 130 go
// into tiles 0, 1 and 2. Indices only grow during recording, so each bin stays in drawing order.
void DrawQueue::bin(uint32_t index, int top, int bottom)
{
    Frame& f = m_recording;
    const size_t lastTile = size_t(bottom / m_settings.tileHeight);
    if (f.bins.size() <= lastTile)
    {
        f.bins.resize(lastTile + 1);
    }
    // bins may be longer than this frame needs, left over from an earlier one; binsUsed marks the
    // part that counts.
    f.binsUsed = std::max(f.binsUsed, lastTile + 1);
    for (size_t tile = size_t(top / m_settings.tileHeight); tile <= lastTile; ++tile)
    {
        f.bins[tile].push_back(index);
    }
}

void DrawQueue::add(Kind kind, const raster::RasterVertex* vertices, int count)
{
    // Rows the primitive may reach, with a pixel to spare for rounding; primitives the
    // rasteriser would refuse (non-finite, too far out) are left out.
    float lo = vertices[0].y, hi = vertices[0].y;
    for (int i = 0; i < count; ++i)
    {
        const raster::RasterVertex& v = vertices[i];
        // Tested before the conversions to int32_t below, which are undefined for values that do
        // not fit. One bad vertex drops the whole primitive.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
            std::fabs(v.x) >= 2097152.0f || std::fabs(v.y) >= 2097152.0f)
        {
            return;
        }
        lo = std::min(lo, v.y);
        hi = std::max(hi, v.y);
    }
    Frame& f = m_recording;
    const uint32_t state = uint32_t(f.states.size() - 1);
    const raster::TargetSetup& target = f.states[state].target;
    // For y from 10.3 to 20.6 this gives rows 9 to 22; a clipBottom of 20, which is exclusive,
    // cuts that to 19. If nothing remains, the primitive is not recorded.
    const int32_t top = std::max({int32_t(std::floor(lo)) - 1, target.clipTop, 0});
    const int32_t bottom = std::min(int32_t(std::ceil(hi)) + 1, target.clipBottom - 1);
    if (top > bottom)
    {
        return;
    }
    const uint32_t index = uint32_t(f.primitives.size());
    // The vertex count is read before the vertices are appended, so it is the position of the
    // primitive's first one.
    f.primitives.push_back(Primitive{uint32_t(f.vertices.size()), state, kind});
    f.vertices.insert(f.vertices.end(), vertices, vertices + count);
    bin(index, top, bottom);
}

void DrawQueue::triangle(const raster::RasterVertex& a, const raster::RasterVertex& b,
                         const raster::RasterVertex& c)
{
    const raster::RasterVertex v[3] = {a, b, c};
    add(Kind::Triangle, v, 3);
}

void DrawQueue::line(const raster::RasterVertex& a, const raster::RasterVertex& b)
{
    const raster::RasterVertex v[2] = {a, b};
    add(Kind::Line, v, 2);
}

void DrawQueue::point(const raster::RasterVertex& a)
{
    add(Kind::Point, &a, 1);
}

void DrawQueue::clear(const ClearArea& area, std::shared_ptr<PixelStore> target,
                      std::shared_ptr<PixelStore> depth)
{
    // A negative top is refused as well, since bin would turn it into a huge tile number.
    if (area.left >= area.right || area.top >= area.bottom || area.top < 0)
    {
        return;
    }
    Frame& f = m_recording;
    f.hold(std::move(target));
    f.hold(std::move(depth));
    const uint32_t index = uint32_t(f.primitives.size());
    // A clear has no draw state, and its firstVertex is an index into `clears` instead. Sharing
    // the primitive list keeps clears in order with the draws around them.
    f.primitives.push_back(Primitive{uint32_t(f.clears.size()), UINT32_MAX, Kind::Clear});
    f.clears.push_back(area);
    bin(index, area.top, area.bottom - 1);
}

// Clears the part of the area inside [top, bottom). An area across several tiles is in each of
// their bins, and each tile fills its own rows.
void DrawQueue::clearRows(const ClearArea& c, int top, int bottom)
{
    for (int y = std::max(top, c.top); y < std::min(bottom, c.bottom); ++y)
    {
        if (c.pixels)
        {
            // The pitch counts pixels here, not bytes, as it is added to a uint32_t pointer.
            uint32_t* row = c.pixels + size_t(y) * size_t(c.pitch);
            std::fill(row + c.left, row + c.right, c.value);
        }
        // Depth has its own left, right and bottom bounds, so it can end before the colour area
        // does.
        if (c.depth && y < c.depthBottom)
        {
            float* row = c.depth + size_t(y) * size_t(c.depthPitch);
            std::fill(row + c.depthLeft, row + c.depthRight, c.depthValue);
        }
    }
}

void DrawQueue::draw(const Frame& frame, raster::Rasteriser& r, const Primitive& p, uint32_t& begun)
{
    // `begun` is the state the rasteriser was last set up with; a run of primitives from one call
    // is set up once.
    if (p.state != begun)
    {
        const DrawState& s = frame.states[p.state];
        r.begin(s.target, s.texture, s.stage, s.blend, s.cullMode, s.flat);
        begun = p.state;
    }
    const raster::RasterVertex* v = frame.vertices.data() + p.firstVertex;
    switch (p.kind)
    {
    case Kind::Triangle:
        r.triangle(v[0], v[1], v[2]);
        break;
    case Kind::Line:
        r.line(v[0], v[1]);
        break;
    case Kind::Point:
        r.point(v[0]);
        break;
    // drawList deals with clears before it gets here.
    case Kind::Clear:
        break;
    }
}

// The list is a tile's bin, or AllPrimitives for a serial run. The band confines drawing to the
// tile's rows, since a primitive that crosses tiles is drawn once in each.
template <typename List>
void DrawQueue::drawList(const Frame& frame, raster::Rasteriser& r, const List& list, int top, int bottom)
{
    r.setBand(top, bottom);
    // Matches no recorded state, so the first primitive always calls begin. The rasteriser may
    // still hold the state of another tile or frame with the same index.
    uint32_t begun = UINT32_MAX;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Another thread recorded the vertices: asking for those of a later primitive now hides
        // most of the wait for them.
        constexpr size_t Ahead = 8;
        // Works in two steps: the primitive 16 places ahead is fetched first, so that reading its
        // firstVertex 8 places later, to fetch the vertices, does not stall in turn.
        if (i + 2 * Ahead < count)
        {
            __builtin_prefetch(&frame.primitives[list[i + 2 * Ahead]]);
        }
        if (i + Ahead < count)
        {
            const char* later = reinterpret_cast<const char*>(frame.vertices.data() +
                                                              frame.primitives[list[i + Ahead]].firstVertex);
            __builtin_prefetch(later);
            __builtin_prefetch(later + 64);
        }
        const uint32_t index = list[i];
        const Primitive& p = frame.primitives[index];
        if (p.kind == Kind::Clear)
        {
            clearRows(frame.clears[p.firstVertex], top, bottom);
            continue;
        }
        // Consecutive triangles of a call (a sprite's two halves) are walked together.
        if (p.kind == Kind::Triangle && i + 1 < count && list[i + 1] == index + 1)
        {
            const Primitive& q = frame.primitives[index + 1];
            if (q.kind == Kind::Triangle && q.state == p.state)
            {
                if (p.state != begun)
                {
                    const DrawState& s = frame.states[p.state];
                    r.begin(s.target, s.texture, s.stage, s.blend, s.cullMode, s.flat);
                    begun = p.state;
                }
                const raster::RasterVertex* v = frame.vertices.data() + p.firstVertex;
                const raster::RasterVertex* w = frame.vertices.data() + q.firstVertex;
                r.pair(v[0], v[1], v[2], w[0], w[1], w[2]);
                // Skips the second triangle; the loop's own step skips the first.
                ++i;
                continue;
            }
        }
        draw(frame, r, p, begun);
    }
}

void DrawQueue::runTile(const Frame& frame, unsigned tile, unsigned participant)
{
    // With 64 rows a tile, tile 3 covers rows 192 to 255.
    const int top = int(tile) * m_settings.tileHeight;
    if (tile < frame.binsUsed)
    {
        drawList(frame, m_rasterisers[participant], frame.bins[tile], top, top + m_settings.tileHeight);
    }
    // Called for tiles without primitives too, on the thread that ran the tile, so calls may
    // overlap and come in no fixed order. The end row can lie past the frame's last row. During
    // flush the callback is null, since wait has reset it.
    if (m_finished)
    {
        m_finished(top, top + m_settings.tileHeight);
    }
}

void DrawQueue::wait()
{
    if (!m_pool->started())
    {
        return;
    }
    // The workers must be finished before the callback and the frame they read are cleared.
    m_pool->finish();
    m_finished = nullptr;
    m_flight.forget();
}

void DrawQueue::flush(bool serial)
{
    // The frame in flight uses the same rasterisers and may be drawing to the same pixels, so it
    // has to end first.
    wait();
    Frame& f = m_recording;
    if (serial)
    {
        // A serial run ignores the bins and walks the whole recording on the calling thread with
        // rasteriser 0.
        drawList(f, m_rasterisers[0], AllPrimitives{uint32_t(f.primitives.size())}, INT32_MIN, INT32_MAX);
    }
    else if (!f.primitives.empty())
    {
        // Only tiles with work are handed out, so item numbers differ from tile numbers: if tiles
        // 0 and 2 have primitives, items 0 and 1 map to them.
        m_tiles.clear();
        for (size_t tile = 0; tile < f.binsUsed; ++tile)
        {
            if (!f.bins[tile].empty())
            {
                m_tiles.push_back(uint32_t(tile));
            }
        }
        m_pool->run(unsigned(m_tiles.size()), [this](unsigned item, unsigned participant)
                    { runTile(m_recording, m_tiles[item], participant); });
    }
    f.forget();
}

void DrawQueue::submit(int rows, std::function<void(int, int)> finished)
{
    // Also empties m_flight, so the swap below leaves an empty recording that reuses the old
    // frame's memory.
    wait();
    std::swap(m_recording, m_flight);
    m_finished = std::move(finished);
    const int height = m_settings.tileHeight;
    // Rounds up: 1080 rows in tiles of 64 make 17 tiles. Taking the larger count below makes
    // `finished` cover all the rows even where nothing was drawn.
    const size_t rowTiles = size_t((std::max(rows, 0) + height - 1) / height);
    const unsigned tiles = unsigned(std::max(m_flight.binsUsed, rowTiles));
    // Kept in a member because the workers go on using it after submit has returned.
    m_flightJob = [this](unsigned tile, unsigned participant) { runTile(m_flight, tile, participant); };
    m_pool->start(tiles, m_flightJob);
}

} // namespace platform::d3d9
