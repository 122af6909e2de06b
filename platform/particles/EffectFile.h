#pragma once
// The particle file, parsed: its textures (still encoded) and its emitter descriptions. The
// layout is in README.md. The parser takes the bytes as untrusted: every count, length and value
// is checked against its limit and the bytes left, and anything it does not understand is an error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::particles
{

enum class TextureKind : uint8_t
{
    Png = 1,
    Jpeg2000 = 2,
};

struct EncodedTexture
{
    TextureKind kind = TextureKind::Png;
    std::vector<uint8_t> bytes;
};

enum class BlendKind : uint8_t
{
    Normal = 0,
    Additive = 1,
    Multiply = 2,
};

struct EmitterDesc
{
    enum eFlags : uint8_t
    {
        // Quads blend with what lies below them.
        FLAG_ALPHA_BLEND = 0x1,
        // Emits for as long as it is asked to, not only for `duration`.
        FLAG_LOOP = 0x2,
    };

    std::string name;
    int texture = -1;
    BlendKind blend = BlendKind::Normal;
    uint8_t flags = FLAG_ALPHA_BLEND;
    uint32_t seed = 1;
    int maxParticles = 100;
    // Particles emitted at once when the emitter first moves.
    int burst = 0;
    // Particles per second while emitting.
    float rate = 0.0f;
    // Seconds of emission (without FLAG_LOOP).
    float duration = 1.0f;
    float lifeMin = 1.0f;
    float lifeMax = 1.0f;
    // New particles start on a disc of this radius around the emitter.
    float radius = 0.0f;
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    // Degrees, clockwise on the screen from the positive x axis; particles leave within ± spread / 2.
    float direction = 0.0f;
    float spread = 360.0f;
    // Pixels per second squared.
    float gravityX = 0.0f;
    float gravityY = 0.0f;
    // The share of the speed lost per second.
    float drag = 0.0f;
    // Side of a particle's square, at birth and at death.
    float sizeStart = 8.0f;
    float sizeEnd = 8.0f;
    // Degrees per second.
    float spinMin = 0.0f;
    float spinMax = 0.0f;
    // 0xAARRGGBB at birth and at death.
    uint32_t colorStart = 0xFFFFFFFFu;
    uint32_t colorEnd = 0x00FFFFFFu;
};

struct EffectFileData
{
    std::vector<EncodedTexture> textures;
    std::vector<EmitterDesc> emitters;
};

namespace fileformat
{
constexpr char MAGIC[4] = {'L', 'K', 'P', 'X'};
constexpr uint16_t VERSION = 1;
constexpr size_t HEADER_SIZE = 16;
constexpr size_t TEXTURE_HEADER_SIZE = 8;
// The fixed part of an emitter record after its name.
constexpr size_t EMITTER_BODY_SIZE = 84;
constexpr size_t MAX_FILE_SIZE = 64u << 20;
constexpr int MAX_TEXTURES = 64;
constexpr int MAX_EMITTERS = 256;
constexpr uint32_t MAX_TEXTURE_BYTES = 16u << 20;
constexpr int MAX_NAME_LENGTH = 63;
constexpr int MAX_PARTICLES = 4096;
} // namespace fileformat

// False with a short reason in error when the bytes are not a valid particle file.
bool parseEffectFile(const uint8_t* data, size_t size, EffectFileData& out, std::string& error);

} // namespace platform::particles
