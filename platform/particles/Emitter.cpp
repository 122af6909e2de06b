/*
 * Simulates the particles of one emitter and draws them as textured quads. prepare ages and moves
 * the live particles, move carries the emitter along and adds new ones through emit, and render
 * turns the list into vertices without changing any particle. Calling prepare before move keeps
 * new particles from being aged by the step that emits them. Random numbers are drawn only in
 * emit, so the order of the draws there decides how an effect looks.
 */
#include "platform/particles/Emitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/particles/KitGraphics.h"
#include "platform/particles/ParticleFile.h"
#include "platform/particles/ParticleKit.h"

namespace platform::particles
{

namespace
{

constexpr float DEGREES = 3.14159265358979f / 180.0f;

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// 0xAARRGGBB of the description, mixed, in the kit's layout (alpha, blue, green, red from the top).
uint32_t mixColor(uint32_t from, uint32_t to, float t)
{
    auto channel = [&](int shift)
    {
        const float a = float((from >> shift) & 0xFF);
        const float b = float((to >> shift) & 0xFF);
        return uint32_t(std::lround(std::clamp(lerp(a, b, t), 0.0f, 255.0f)));
    };
    // Alpha and green keep their places while red and blue swap: 0xFF112233 mixed with itself
    // gives 0xFF332211.
    return channel(24) << 24 | channel(0) << 16 | channel(8) << 8 | channel(16);
}

void blendState(iGraphicsDevice& device, BlendKind blend)
{
    switch (blend)
    {
    case BlendKind::Additive:
        device.setBlendState(kit::BLEND_ADDITIVE, 1);
        break;
    case BlendKind::Multiply:
        device.setBlendState(kit::BLEND_MULTIPLY, 1);
        break;
    case BlendKind::Normal:
        // Normal is set explicitly too, so an emitter does not inherit the blending of the one
        // drawn before it.
        device.setBlendState(kit::BLEND_ADDITIVE, 0);
        break;
    }
}

} // namespace

// The arithmetic is unsigned and wraps. As the multiplier is odd, different variations always give
// different sums, and variation 0 leaves the seed as it is.
Emitter::Emitter(std::shared_ptr<ParticleFile> file, const EmitterDesc& desc, uint32_t variation)
    : m_file(std::move(file)), m_desc(desc), m_random(desc.seed + variation * 0x9E3779B9u)
{
    m_particles.reserve(size_t(m_desc.maxParticles));
}

// An index is no lasting handle: prepare closes the gaps that dead particles leave.
bool Emitter::getParticlePosition(int index, float& x, float& y) const
{
    if (index < 0 || size_t(index) >= m_particles.size())
        return false;
    x = m_particles[size_t(index)].x;
    y = m_particles[size_t(index)].y;
    return true;
}

Emitter::~Emitter() = default;

void Emitter::prepare(float /*time*/, float elapsed)
{
    // Written as a negation so that NaN is caught as well as zero and negative steps.
    if (!(elapsed > 0.0f) || !std::isfinite(elapsed))
        return;
    // Drag 0.5 over 0.1 s keeps 0.95 of the speed. Drag 100 over 0.1 s would give -9, and the
    // floor at zero stops the particle instead of throwing it backwards.
    const float keep = std::max(0.0f, 1.0f - m_desc.drag * elapsed);
    for (Particle& p : m_particles)
    {
        p.age += elapsed;
        p.vx = (p.vx + m_desc.gravityX * elapsed) * keep;
        p.vy = (p.vy + m_desc.gravityY * elapsed) * keep;
        // Uses the speed just updated: from rest, gravity 100 over 0.1 s without drag gives speed
        // 10 and a move of 1 pixel.
        p.x += p.vx * elapsed;
        p.y += p.vy * elapsed;
        p.angle += p.spin * elapsed;
    }
    // remove_if keeps the survivors in order, so older particles are still drawn first.
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return p.age >= p.life; }),
                      m_particles.end());
}

void Emitter::move(float time, float elapsed, float x, float y, float z, bool emitting)
{
    // The first move has no earlier point, so its path starts where it ends and leaves no streak
    // from (0, 0).
    const float fromX = m_moved ? m_x : x;
    const float fromY = m_moved ? m_y : y;
    if (!m_moved && emitting)
        for (int i = 0; i < m_desc.burst; ++i)
            emit(x, y, z);
    // The point is recorded before the early return, so emission that resumes later does not
    // spread back to an old place.
    m_moved = true;
    m_x = x;
    m_y = y;
    if (!emitting || !(elapsed > 0.0f) || !std::isfinite(elapsed) || !std::isfinite(time))
        return;

    // The part of this step that lies inside the emission time.
    float share = elapsed;
    // The overlap of the step with the emission time: for duration 1, time 1.05 and elapsed 0.1 it
    // is 1 - 0.95 = 0.05 s.
    if (!(m_desc.flags & EmitterDesc::FLAG_LOOP))
        share = std::max(0.0f, std::min(time, m_desc.duration) - std::max(time - elapsed, 0.0f));
    // Fractions carry over: rate 25 at 0.1 s steps gives 2.5, so 2 particles now and 3 in the next
    // step.
    m_pending += m_desc.rate * std::min(share, elapsed);
    const int count = int(std::min(m_pending, float(m_desc.maxParticles)));
    m_pending -= float(count);
    // New particles are spread along the emitter's path over the step.
    for (int i = 1; i <= count; ++i)
    {
        // t ends at 1 and leaves out 0, the point where the previous step ended: two particles
        // land halfway and at the new point.
        const float t = float(i) / float(count);
        emit(lerp(fromX, x, t), lerp(fromY, y, t), z);
    }
}

void Emitter::emit(float x, float y, float z)
{
    // A full emitter drops the new particle before drawing any random number.
    if (int(m_particles.size()) >= m_desc.maxParticles)
        return;
    Particle p;
    const float around = m_random.next() * 360.0f * DEGREES;
    // The root spreads the particles evenly over the disc's area instead of crowding the centre: a
    // draw of 0.25 gives half the radius, which encloses a quarter of the area.
    const float distance = m_desc.radius * std::sqrt(m_random.next());
    p.x = x + distance * std::cos(around);
    p.y = y + distance * std::sin(around);
    p.z = z;
    const float heading = (m_desc.direction + m_desc.spread * (m_random.next() - 0.5f)) * DEGREES;
    const float speed = m_random.between(m_desc.speedMin, m_desc.speedMax);
    p.vx = speed * std::cos(heading);
    p.vy = speed * std::sin(heading);
    p.age = 0.0f;
    p.life = m_random.between(m_desc.lifeMin, m_desc.lifeMax);
    p.angle = m_random.next() * 360.0f;
    p.spin = m_random.between(m_desc.spinMin, m_desc.spinMax);
    m_particles.push_back(p);
}

int Emitter::render()
{
    const std::shared_ptr<KitContext>& context = m_file->getContext();
    iGraphicsDevice* device = context ? context->device : nullptr;
    if (!device || !context->vertexBuffer)
        return 0;
    if (m_particles.empty())
        return 1;
    device->setRenderState(kit::RENDER_ALPHA_BLEND, (m_desc.flags & EmitterDesc::FLAG_ALPHA_BLEND) ? 1 : 0);
    blendState(*device, m_desc.blend);
    device->setTexture(0, m_file->getTexture(m_desc.texture));

    static const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    static const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    // Must be above zero, or the loop below would not advance. With 100 for each batch, 250
    // particles go out as 100, 100 and 50.
    const size_t batch = size_t(context->particlesPerBatch);
    int result = 1;
    for (size_t first = 0; first < m_particles.size(); first += batch)
    {
        const size_t count = std::min(batch, m_particles.size() - first);
        m_vertexBytes.resize(count * 4 * sizeof(KitVertex));
        for (size_t i = 0; i < count; ++i)
        {
            const Particle& p = m_particles[first + i];
            const float t = std::min(p.age / p.life, 1.0f);
            const float half = lerp(m_desc.sizeStart, m_desc.sizeEnd, t) * 0.5f;
            const uint32_t color = mixColor(m_desc.colorStart, m_desc.colorEnd, t);
            // Size and rotation in one step: at angle 0 and side 8, c is 4 and s is 0, so the
            // first corner lies at (-4, -4) from the centre.
            const float c = std::cos(p.angle * DEGREES) * half;
            const float s = std::sin(p.angle * DEGREES) * half;
            for (int k = 0; k < 4; ++k)
            {
                KitVertex v;
                v.x = p.x + corners[k][0] * c - corners[k][1] * s;
                v.y = p.y + corners[k][0] * s + corners[k][1] * c;
                v.z = p.z;
                v.reserved = 0;
                v.color = color;
                v.u = uv[k][0];
                v.v = uv[k][1];
                std::memcpy(m_vertexBytes.data() + (i * 4 + size_t(k)) * sizeof(KitVertex), &v, sizeof v);
            }
        }
        // Each batch overwrites the buffer from offset 0, so it must be drawn before the next is
        // written. write returns 0 on success but drawQuads returns 0 on failure, hence the
        // opposite tests. A failed batch does not stop the later ones.
        if (context->vertexBuffer->write(m_vertexBytes.data(), 0, uint32_t(m_vertexBytes.size())) != 0 ||
            !device->drawQuads(context->vertexBuffer.get(), 0, int(count), 0))
            result = 0;
    }
    return result;
}

} // namespace platform::particles
