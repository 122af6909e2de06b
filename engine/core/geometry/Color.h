#pragma once
// A colour with alpha: four float channels, stored alpha first and never clamped, plus a cached
// packed ARGB form that only the operations below refresh. Code that changes channels directly
// calls updateColor32 before the packed value is used.
#include <cstdint>
#include <string>

namespace Tovan2
{

class LuaVar;

class Color
{
public:
    float alpha = 1.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    uint32_t packed = 0xFFFFFFFFu;

    // Opaque white.
    constexpr Color() = default;
    // The packed form is computed from the channels.
    constexpr Color(float r, float g, float b, float a = 1.0f)
        : alpha(a), red(r), green(g), blue(b), packed(pack(a, r, g, b))
    {
    }

    static Color fromColor32(uint32_t argb)
    {
        Color c;
        c.setColor32(argb);
        return c;
    }

    // One channel as a byte: channel × 255 + 0.5 truncated, clamped to 0…255 (NaN gives 0).
    static constexpr uint32_t channelToByte(float channel)
    {
        const float v = channel * 255.0f + 0.5f;
        if (!(v > 0.0f))
            return 0;
        if (v >= 255.0f)
            return 255;
        return static_cast<uint32_t>(v);
    }

    static constexpr uint32_t pack(float a, float r, float g, float b)
    {
        return (channelToByte(a) << 24) | (channelToByte(r) << 16) | (channelToByte(g) << 8) |
               channelToByte(b);
    }

    // packed := argb and every channel := its byte / 255.
    void setColor32(uint32_t argb);
    // Red, green and blue from 0xRRGGBB; alpha keeps its float and its byte goes on top.
    void setRGB32(uint32_t rgb);
    // Recomputes the packed form from the channels.
    void updateColor32() { packed = pack(alpha, red, green, blue); }
    // Red, green and blue of the other colour; alpha stays and the packed form follows.
    void takeRGB(const Color& other)
    {
        red = other.red;
        green = other.green;
        blue = other.blue;
        updateColor32();
    }

    // From a table ("alpha|a", "red|r", "green|g", "blue|b", else the elements 1 to 4; the packed
    // form is left alone), a number (packed ARGB, low 32 bits) or a colour name. Anything else, and
    // a channel found nowhere, keeps what it was.
    void readProperties(const LuaVar& value);
    // Makes the value a table and writes "a", "r", "g", "b", each only when the channel is not 1.
    void saveProperties(LuaVar& value) const;

    // Copies the constant of that name ("gray", "grey", "black", "white", "red", "green", "blue",
    // "cyan", "magenta", "yellow") into out; false, with out untouched, for any other name.
    static bool findNamed(const std::string& name, Color& out);

    // The channels are compared exactly; the packed cache plays no part.
    bool operator==(const Color& o) const
    {
        return alpha == o.alpha && red == o.red && green == o.green && blue == o.blue;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }

    // The named colours, each opaque; their packed forms are computed like updateColor32's.
    static const Color WHITE;
    static const Color GREY;
    static const Color BLACK;
    static const Color RED;
    static const Color GREEN;
    static const Color BLUE;
    static const Color CYAN;
    static const Color MAGENTA;
    static const Color YELLOW;
};

inline constexpr Color Color::WHITE{1.0f, 1.0f, 1.0f};
inline constexpr Color Color::GREY{0.5f, 0.5f, 0.5f};
inline constexpr Color Color::BLACK{0.0f, 0.0f, 0.0f};
inline constexpr Color Color::RED{1.0f, 0.0f, 0.0f};
inline constexpr Color Color::GREEN{0.0f, 1.0f, 0.0f};
inline constexpr Color Color::BLUE{0.0f, 0.0f, 1.0f};
inline constexpr Color Color::CYAN{0.0f, 1.0f, 1.0f};
inline constexpr Color Color::MAGENTA{1.0f, 0.0f, 1.0f};
inline constexpr Color Color::YELLOW{1.0f, 1.0f, 0.0f};

} // namespace Tovan2
