/*
 * Builds the whole file in one FileBytes: a header with the counts, then the texture records, then
 * the emitter records. Wider values are broken down to single bytes, lowest first, so the result
 * does not depend on the machine's byte order. Nothing is padded or tagged by field, so the order
 * and width of the calls are the layout.
 */
#pragma once
// Particle files made in memory for the tests: a writer of the kit's format (platform/particles/
// README.md) from emitter descriptions and encoded textures.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/particles/EffectFile.h"

namespace particletest
{

using platform::particles::EmitterDesc;

struct TextureEntry
{
    uint8_t kind = 1;
    std::string bytes;
};

class FileBytes
{
public:
    void u8(uint8_t v) { m_bytes.push_back(char(v)); }
    // Low byte first: 0x1234 becomes 34 12.
    void u16(uint16_t v)
    {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    // Writes the float's bit pattern, not a converted number: 1.0f is 0x3F800000 and becomes 00 00
    // 80 3F.
    void f32(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        u32(bits);
    }
    void text(const std::string& s) { m_bytes += s; }
    std::string& bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

inline void writeEmitter(FileBytes& out, const EmitterDesc& e)
{
    // The length takes one byte, so a name may have at most 255 bytes; a longer one would no
    // longer match its stated length.
    out.u8(uint8_t(e.name.size()));
    out.text(e.name);
    // A negative index keeps its two's complement form: -1 is written as FF FF.
    out.u16(uint16_t(int16_t(e.texture)));
    out.u8(uint8_t(e.blend));
    out.u8(e.flags);
    out.u32(e.seed);
    out.u16(uint16_t(e.maxParticles));
    out.u16(uint16_t(e.burst));
    // Sixteen floats, 64 bytes, in file order; reordering the list changes the format.
    for (float f : {e.rate, e.duration, e.lifeMin, e.lifeMax, e.radius, e.speedMin, e.speedMax, e.direction,
                    e.spread, e.gravityX, e.gravityY, e.drag, e.sizeStart, e.sizeEnd, e.spinMin, e.spinMax})
        out.f32(f);
    out.u32(e.colorStart);
    out.u32(e.colorEnd);
}

inline std::string particleFile(const std::vector<EmitterDesc>& emitters,
                                const std::vector<TextureEntry>& textures = {})
{
    FileBytes out;
    // The header is 16 bytes long: the four letters, four 16-bit values and one 32-bit value.
    out.text("LKPX");
    out.u16(1);
    out.u16(uint16_t(textures.size()));
    out.u16(uint16_t(emitters.size()));
    out.u16(0);
    out.u32(0);
    for (const TextureEntry& t : textures)
    {
        // The kind and three zero bytes put the data's length at offset 4 of the record and the
        // data at offset 8.
        out.u8(t.kind);
        out.u8(0);
        out.u8(0);
        out.u8(0);
        out.u32(uint32_t(t.bytes.size()));
        out.text(t.bytes);
    }
    for (const EmitterDesc& e : emitters)
        writeEmitter(out, e);
    return out.bytes();
}

// A small emitter that bursts and then ends: every particle lives `life` seconds.
inline EmitterDesc burstEmitter(const std::string& name, int count = 8, float life = 0.5f)
{
    EmitterDesc e;
    e.name = name;
    e.seed = 7;
    // The limit equals the burst, leaving room for all of its particles, and the zero rate adds
    // none later.
    e.maxParticles = count;
    e.burst = count;
    e.rate = 0.0f;
    e.duration = 0.0f;
    e.lifeMin = e.lifeMax = life;
    e.speedMin = 20.0f;
    e.speedMax = 60.0f;
    e.sizeStart = 6.0f;
    e.sizeEnd = 2.0f;
    e.colorStart = 0xFFFF8000u;
    e.colorEnd = 0x80FFFF00u;
    return e;
}

} // namespace particletest
