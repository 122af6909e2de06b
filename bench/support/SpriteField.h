#pragma once
// The sprite field the sprite benchmarks draw: N moving, textured, alpha-blended 32 × 32 sprites
// bouncing in a 1024 × 768 view, their textures made with whichever renderer draws them, and the
// process's CPU time for the per-frame counters.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/core/geometry/Quad.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/renderer/Renderer.h"

namespace benchsupport
{

using namespace Tovan2;

constexpr int VIEW_WIDTH = 1024;
constexpr int VIEW_HEIGHT = 768;
constexpr float SIDE = 32.0f;

class BenchSprite : public GraphicsSettings
{
public:
    float getX() const override { return x; }
    float getY() const override { return y; }

    // Bounces inside the view.
    void step()
    {
        x += vx;
        y += vy;
        if (x < 0.0f || x > VIEW_WIDTH - SIDE)
            vx = -vx;
        if (y < 0.0f || y > VIEW_HEIGHT - SIDE)
            vy = -vy;
        markDirty();
    }

    float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f;
};

// A ball: opaque inside, its rim fading out, the corners transparent, so that blending does real
// work on every pixel a sprite covers.
inline void paintBall(ImageData& data, uint32_t colour)
{
    ScopedLock lock(data, Lockable::LOCK_WRITE);
    if (!lock.locked() || !data.pixels())
        return;
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            const float d = std::sqrt((x - 15.5f) * (x - 15.5f) + (y - 15.5f) * (y - 15.5f));
            const float a = std::fmin(std::fmax((16.0f - d) / 4.0f, 0.0f), 1.0f);
            const uint32_t pixel = (uint32_t(a * 255.0f + 0.5f) << 24) | (colour & 0xFFFFFFu);
            std::memcpy(data.pixels() + y * data.getPitch() + 4 * x, &pixel, 4);
        }
    }
}

// The sprites and their textures, made with whichever renderer draws them.
struct SpriteField
{
    void make(Renderer& renderer, int count, int textureCount)
    {
        const uint32_t colours[4] = {0xFFE04030u, 0xFF30A0E0u, 0xFF60D040u, 0xFFF0D020u};
        for (int t = 0; t < textureCount; ++t)
        {
            std::shared_ptr<ImageData> data = renderer.createImageData("sprite", 32, 32, true);
            if (data)
                paintBall(*data, colours[t % 4]);
            frames.push_back(
                std::make_shared<ImageFrame>(Point_t<float>(), Rectangle_t<int>(0, 0, 32, 32), data));
        }
        quad = std::make_shared<Quad>(Rectangle_t<float>(0.0f, 0.0f, SIDE, SIDE));
        sprites.resize(count);
        uint32_t seed = 12345;
        auto next = [&seed]()
        {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < count; ++i)
        {
            BenchSprite& sprite = sprites[i];
            sprite.x = next() * (VIEW_WIDTH - SIDE);
            sprite.y = next() * (VIEW_HEIGHT - SIDE);
            sprite.vx = next() * 4.0f - 2.0f;
            sprite.vy = next() * 4.0f - 2.0f;
            sprite.setImageFrame(frames[i % textureCount]);
        }
    }

    // Moves and draws every sprite in one frame, after a clear when asked; the sprites that got
    // a batch.
    int drawFrame(Graphics& graphics, bool clearFirst)
    {
        for (BenchSprite& sprite : sprites)
            sprite.step();
        graphics.beginFrame();
        if (clearFirst)
        {
            graphics.reset();
            graphics.setColorWithAlpha(Color(0.1f, 0.1f, 0.15f));
            graphics.clear();
        }
        for (BenchSprite& sprite : sprites)
        {
            graphics.setSprite(sprite, quad);
            graphics.draw();
        }
        const int drawn = graphics.getBatchCount() - (clearFirst ? 1 : 0);
        graphics.endFrame();
        return drawn;
    }

    std::vector<std::shared_ptr<ImageFrame>> frames;
    std::shared_ptr<Quad> quad;
    std::vector<BenchSprite> sprites;
};

// CPU time of the whole process (every thread, the device's or driver's workers included), in ms:
// on a shared machine it shows the work a frame takes even when the threads wait for cores.
inline double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace benchsupport
