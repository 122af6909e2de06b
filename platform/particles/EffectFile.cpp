/*
 * Turns the bytes of a particle file into texture and emitter lists, or stops at the first broken
 * rule with a short reason. One reader walks the buffer front to back: the header gives both
 * counts, the texture records follow, then the emitter records, and nothing may remain. A read
 * past the end yields zeros and marks the reader as failed, so a group of fields can be read first
 * and checked once. A failed parse can leave the output partly filled, so callers must go by the
 * return value.
 */
#include "platform/particles/EffectFile.h"

#include <cmath>
#include <cstring>

namespace platform::particles
{

namespace
{

// Reads little-endian values; every read checks what is left and a failed read stays failed.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool take(void* out, size_t count)
    {
        // m_position never passes m_size, so this subtraction cannot wrap, while m_position +
        // count could. With 10 bytes, position 8 and count 4, the test 4 > 2 fails the read and
        // the position stays 8.
        if (!m_ok || count > m_size - m_position)
        {
            // A later, smaller read that would still fit fails too, so fields cannot slip out of
            // step.
            m_ok = false;
            return false;
        }
        // data may be null when size is 0, and memcpy must not be given a null pointer even for no
        // bytes.
        if (count > 0)
            std::memcpy(out, m_data + m_position, count);
        m_position += count;
        return true;
    }
    uint8_t u8()
    {
        uint8_t b = 0;
        take(&b, 1);
        return b;
    }
    uint16_t u16()
    {
        uint8_t b[2] = {};
        take(b, 2);
        // Put together byte by byte, so the host's byte order does not matter: 0x34, 0x12 gives
        // 0x1234.
        return uint16_t(b[0] | b[1] << 8);
    }
    uint32_t u32()
    {
        uint8_t b[4] = {};
        take(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    float f32()
    {
        const uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    bool ok() const { return m_ok; }
    size_t left() const { return m_size - m_position; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_ok = true;
};

// Both bounds are allowed values; NaN and the infinities, which f32 can return, are not.
bool inRange(float value, float low, float high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

bool fail(std::string& error, const std::string& reason)
{
    error = reason;
    return false;
}

bool readEmitter(ByteReader& in, int textureCount, EmitterDesc& e, std::string& error)
{
    const int nameLength = in.u8();
    if (!in.ok())
        return fail(error, "Truncated emitter.");
    if (nameLength < 1 || nameLength > fileformat::MAX_NAME_LENGTH)
        return fail(error, "Bad emitter name length.");
    e.name.resize(size_t(nameLength));
    // This covers every read of the body: 12 bytes of integers, 16 floats (64 bytes) and two
    // colours (8 bytes) make 84. The reads below are not checked again, so a new field must be
    // counted in EMITTER_BODY_SIZE.
    if (!in.take(e.name.data(), e.name.size()) || in.left() < fileformat::EMITTER_BODY_SIZE)
        return fail(error, "Truncated emitter.");
    if (e.name.find('\0') != std::string::npos)
        return fail(error, "Bad emitter name.");

    // Stored in 16 bits and read as signed: 0xFFFF becomes -1, the one negative value accepted
    // below.
    e.texture = int16_t(in.u16());
    const uint8_t blend = in.u8();
    e.flags = in.u8();
    e.seed = in.u32();
    e.maxParticles = in.u16();
    e.burst = in.u16();
    e.rate = in.f32();
    e.duration = in.f32();
    e.lifeMin = in.f32();
    e.lifeMax = in.f32();
    e.radius = in.f32();
    e.speedMin = in.f32();
    e.speedMax = in.f32();
    e.direction = in.f32();
    e.spread = in.f32();
    e.gravityX = in.f32();
    e.gravityY = in.f32();
    e.drag = in.f32();
    e.sizeStart = in.f32();
    e.sizeEnd = in.f32();
    e.spinMin = in.f32();
    e.spinMax = in.f32();
    e.colorStart = in.u32();
    e.colorEnd = in.u32();

    if (e.texture < -1 || e.texture >= textureCount)
        return fail(error, "Emitter names a missing texture.");
    // Tested as a raw byte before the cast, so e.blend only ever receives a named value.
    if (blend > uint8_t(BlendKind::Multiply))
        return fail(error, "Unknown blend kind.");
    e.blend = BlendKind(blend);
    if (e.flags & ~(EmitterDesc::FLAG_ALPHA_BLEND | EmitterDesc::FLAG_LOOP))
        return fail(error, "Unknown emitter flags.");
    if (e.maxParticles < 1 || e.maxParticles > fileformat::MAX_PARTICLES || e.burst > e.maxParticles)
        return fail(error, "Bad particle count.");
    // Each maximum uses its own minimum as the lower bound, so the pairs come out ordered. The
    // floor of 0.001 on lifeMin keeps lifetimes above zero; Emitter::render divides by them.
    const bool valid = inRange(e.rate, 0.0f, 10000.0f) && inRange(e.duration, 0.0f, 3600.0f) &&
                       inRange(e.lifeMin, 0.001f, 600.0f) && inRange(e.lifeMax, e.lifeMin, 600.0f) &&
                       inRange(e.radius, 0.0f, 4096.0f) && inRange(e.speedMin, 0.0f, 10000.0f) &&
                       inRange(e.speedMax, e.speedMin, 10000.0f) && inRange(e.direction, -3600.0f, 3600.0f) &&
                       inRange(e.spread, 0.0f, 360.0f) && inRange(e.gravityX, -100000.0f, 100000.0f) &&
                       inRange(e.gravityY, -100000.0f, 100000.0f) && inRange(e.drag, 0.0f, 100.0f) &&
                       inRange(e.sizeStart, 0.0f, 1024.0f) && inRange(e.sizeEnd, 0.0f, 1024.0f) &&
                       inRange(e.spinMin, -36000.0f, 36000.0f) && inRange(e.spinMax, e.spinMin, 36000.0f);
    if (!valid)
        return fail(error, "Emitter value out of range.");
    return true;
}

} // namespace

bool parseEffectFile(const uint8_t* data, size_t size, EffectFileData& out, std::string& error)
{
    out = EffectFileData();
    if (!data && size > 0)
        return fail(error, "No data.");
    if (size > fileformat::MAX_FILE_SIZE)
        return fail(error, "File too large.");
    ByteReader in(data, size);
    char magic[4] = {};
    if (!in.take(magic, 4) || std::memcmp(magic, fileformat::MAGIC, 4) != 0)
        return fail(error, "Not a particle file.");
    const uint16_t version = in.u16();
    const int textureCount = in.u16();
    const int emitterCount = in.u16();
    const uint16_t reserved16 = in.u16();
    const uint32_t reserved32 = in.u32();
    if (!in.ok())
        return fail(error, "Truncated header.");
    if (version != fileformat::VERSION)
        return fail(error, "Unsupported version.");
    if (reserved16 != 0 || reserved32 != 0)
        return fail(error, "Reserved header fields are not zero.");
    if (textureCount > fileformat::MAX_TEXTURES || emitterCount > fileformat::MAX_EMITTERS)
        return fail(error, "Too many textures or emitters.");

    // The count was limited above, so the header alone cannot ask for a large allocation.
    out.textures.resize(size_t(textureCount));
    for (EncodedTexture& texture : out.textures)
    {
        const uint8_t kind = in.u8();
        uint8_t padding[3] = {};
        in.take(padding, 3);
        const uint32_t length = in.u32();
        if (!in.ok())
            return fail(error, "Truncated texture.");
        if (kind != uint8_t(TextureKind::Png) && kind != uint8_t(TextureKind::Jpeg2000))
            return fail(error, "Unknown texture kind.");
        if (padding[0] || padding[1] || padding[2])
            return fail(error, "Reserved texture fields are not zero.");
        // Checked before the resize: a tiny file that claims 16 MB is refused without allocating
        // them.
        if (length == 0 || length > fileformat::MAX_TEXTURE_BYTES || length > in.left())
            return fail(error, "Bad texture length.");
        texture.kind = TextureKind(kind);
        texture.bytes.resize(length);
        in.take(texture.bytes.data(), length);
    }

    out.emitters.resize(size_t(emitterCount));
    for (size_t i = 0; i < out.emitters.size(); ++i)
    {
        if (!readEmitter(in, textureCount, out.emitters[i], error))
            return false;
        // Comparing every pair is cheap at this limit: 256 emitters need at most 32640
        // comparisons.
        for (size_t j = 0; j < i; ++j)
            if (out.emitters[j].name == out.emitters[i].name)
                return fail(error, "Two emitters share a name.");
    }
    if (in.left() != 0)
        return fail(error, "Data after the last emitter.");
    return true;
}

} // namespace platform::particles
