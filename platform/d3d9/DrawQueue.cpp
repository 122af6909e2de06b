#include "platform/d3d9/DrawQueue.h"

#include "platform/d3d9/Surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::d3d9
{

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
    return std::clamp(threads, 1u, 256u);
}

DrawQueue::DrawQueue(const RasterSettings& settings) : m_settings(settings)
{
    m_settings.tileHeight = std::max(settings.tileHeight, 1);
    const unsigned threads = rasterThreads(settings);
    m_pool = std::make_unique<WorkerPool>(threads);
    m_rasterisers.resize(threads);
    m_avx2 = settings.allowAvx2 && raster::cpuHasAvx2();
    for (raster::Rasteriser& r : m_rasterisers)
    {
        r.setMode(false, m_avx2);
    }
}

void DrawQueue::begin(const DrawState& state, std::shared_ptr<PixelStore> target,
                      std::shared_ptr<PixelStore> texture)
{
    for (std::shared_ptr<PixelStore>* store : {&target, &texture})
    {
        if (*store && (m_held.empty() || m_held.back() != *store))
        {
            m_held.push_back(std::move(*store));
        }
    }
    m_states.push_back(state);
}

void DrawQueue::add(Kind kind, const raster::RasterVertex* vertices, int count)
{
    // Rows the primitive may reach, with a pixel to spare for rounding; primitives the
    // rasteriser would refuse (non-finite, too far out) are left out.
    float lo = vertices[0].y, hi = vertices[0].y;
    for (int i = 0; i < count; ++i)
    {
        const raster::RasterVertex& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
            std::fabs(v.x) >= 2097152.0f || std::fabs(v.y) >= 2097152.0f)
        {
            return;
        }
        lo = std::min(lo, v.y);
        hi = std::max(hi, v.y);
    }
    const uint32_t state = uint32_t(m_states.size() - 1);
    const raster::TargetSetup& target = m_states[state].target;
    const int32_t top = std::max({int32_t(std::floor(lo)) - 1, target.clipTop, 0});
    const int32_t bottom = std::min(int32_t(std::ceil(hi)) + 1, target.clipBottom - 1);
    if (top > bottom)
    {
        return;
    }
    const uint32_t index = uint32_t(m_primitives.size());
    m_primitives.push_back(Primitive{uint32_t(m_vertices.size()), state, kind});
    m_vertices.insert(m_vertices.end(), vertices, vertices + count);
    const size_t lastTile = size_t(bottom / m_settings.tileHeight);
    if (m_bins.size() <= lastTile)
    {
        m_bins.resize(lastTile + 1);
    }
    m_binsUsed = std::max(m_binsUsed, lastTile + 1);
    for (size_t tile = size_t(top / m_settings.tileHeight); tile <= lastTile; ++tile)
    {
        m_bins[tile].push_back(index);
    }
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

template <typename List> void DrawQueue::drawList(raster::Rasteriser& r, const List& list)
{
    uint32_t begun = UINT32_MAX;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t index = list[i];
        const Primitive& p = m_primitives[index];
        // Consecutive triangles of a call (a sprite's two halves) are walked together.
        if (p.kind == Kind::Triangle && i + 1 < count && list[i + 1] == index + 1)
        {
            const Primitive& q = m_primitives[index + 1];
            if (q.kind == Kind::Triangle && q.state == p.state)
            {
                if (p.state != begun)
                {
                    const DrawState& s = m_states[p.state];
                    r.begin(s.target, s.texture, s.stage, s.blend, s.cullMode, s.flat);
                    begun = p.state;
                }
                const raster::RasterVertex* v = m_vertices.data() + p.firstVertex;
                const raster::RasterVertex* w = m_vertices.data() + q.firstVertex;
                r.pair(v[0], v[1], v[2], w[0], w[1], w[2]);
                ++i;
                continue;
            }
        }
        draw(r, p, begun);
    }
}

void DrawQueue::draw(raster::Rasteriser& r, const Primitive& p, uint32_t& begun)
{
    if (p.state != begun)
    {
        const DrawState& s = m_states[p.state];
        r.begin(s.target, s.texture, s.stage, s.blend, s.cullMode, s.flat);
        begun = p.state;
    }
    const raster::RasterVertex* v = m_vertices.data() + p.firstVertex;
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
    }
}

void DrawQueue::flush(bool serial)
{
    if (serial)
    {
        raster::Rasteriser& r = m_rasterisers[0];
        r.setBand(INT32_MIN, INT32_MAX);
        drawList(r, AllPrimitives{uint32_t(m_primitives.size())});
    }
    else if (!m_primitives.empty())
    {
        m_tiles.clear();
        for (size_t tile = 0; tile < m_binsUsed; ++tile)
        {
            if (!m_bins[tile].empty())
            {
                m_tiles.push_back(uint32_t(tile));
            }
        }
        m_pool->run(unsigned(m_tiles.size()),
                    [this](unsigned item, unsigned participant)
                    {
                        const int tile = int(m_tiles[item]);
                        raster::Rasteriser& r = m_rasterisers[participant];
                        r.setBand(tile * m_settings.tileHeight, (tile + 1) * m_settings.tileHeight);
                        drawList(r, m_bins[size_t(tile)]);
                    });
    }
    for (size_t tile = 0; tile < m_binsUsed; ++tile)
    {
        m_bins[tile].clear();
    }
    m_binsUsed = 0;
    m_primitives.clear();
    m_vertices.clear();
    m_states.clear();
    m_held.clear();
}

} // namespace platform::d3d9
