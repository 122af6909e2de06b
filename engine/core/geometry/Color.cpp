/*
 * Sets a colour from packed numbers or from a name, keeping the float channels and the packed
 * cache in step. Names are matched exactly against a small table that points at the class
 * constants.
 */
#include "engine/core/geometry/Color.h"

namespace Tovan2
{

namespace
{

struct NamedColor
{
    const char* name;
    const Color* color;
};

const NamedColor namedColors[] = {
    {"gray", &Color::GREY},     {"grey", &Color::GREY}, {"black", &Color::BLACK},
    {"white", &Color::WHITE},   {"red", &Color::RED},   {"green", &Color::GREEN},
    {"blue", &Color::BLUE},     {"cyan", &Color::CYAN}, {"magenta", &Color::MAGENTA},
    {"yellow", &Color::YELLOW},
};

} // namespace

void Color::setColor32(uint32_t argb)
{
    packed = argb;
    alpha = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
    red = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    green = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    blue = static_cast<float>(argb & 0xFF) / 255.0f;
}

// With alpha 0.5, whose byte is 128, the value 0xFF8000 packs to 0x80FF8000. The mask keeps stray
// high bits of rgb out of the alpha byte.
void Color::setRGB32(uint32_t rgb)
{
    red = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    green = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    blue = static_cast<float>(rgb & 0xFF) / 255.0f;
    packed = (channelToByte(alpha) << 24) | (rgb & 0x00FFFFFFu);
}

bool Color::findNamed(const std::string& name, Color& out)
{
    for (const NamedColor& entry : namedColors)
    {
        if (name == entry.name)
        {
            // The whole constant is copied, so out also becomes opaque and gets a matching packed
            // form.
            out = *entry.color;
            return true;
        }
    }
    return false;
}

} // namespace Tovan2
