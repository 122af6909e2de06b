/*
 * Wraps one FreeType library and one face, and turns the face's glyphs, kerning and line height
 * into whole pixels. The handles start out null and open fills them; until then the queries answer
 * false or 0 and render fails. After that, hasCharacter should be asked before render, because
 * FreeType loads the font's "missing glyph" picture for a character it does not know. FreeType's
 * sizes are in 26.6 fixed point, 64 units to a pixel, hence the shifts by 6.
 */
#include "tools/fontbake/GlyphRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace fontbake
{

struct GlyphRaster::Handles
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // The face goes first: FT_Done_FreeType also destroys the faces of its library, so releasing
    // the face afterwards would touch freed memory. The null checks cover an open that failed
    // halfway or was not called.
    ~Handles()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

GlyphRaster::GlyphRaster() : m_handles(std::make_unique<Handles>()) {}

// Defined here, where Handles is complete, because unique_ptr needs the full type to delete it and
// the header only declares it.
GlyphRaster::~GlyphRaster() = default;

// Meant to be called once per object, as the new handles are stored over the old ones. After a
// failure, what was already opened stays in m_handles for the destructor to release.
bool GlyphRaster::open(const std::string& path, int pixelSize, std::string& error)
{
    if (pixelSize < 4 || pixelSize > 256)
    {
        error = "pixel size " + std::to_string(pixelSize) + " is outside 4 to 256";
        return false;
    }
    if (FT_Init_FreeType(&m_handles->library) != 0)
    {
        error = "FreeType does not start";
        return false;
    }
    if (FT_New_Face(m_handles->library, path.c_str(), 0, &m_handles->face) != 0)
    {
        error = "cannot open the font " + path;
        return false;
    }
    // A width of 0 tells FreeType to use the same value as the height.
    if (FT_Set_Pixel_Sizes(m_handles->face, 0, FT_UInt(pixelSize)) != 0)
    {
        error = "the font " + path + " has no size " + std::to_string(pixelSize);
        return false;
    }
    return true;
}

bool GlyphRaster::hasCharacter(uint32_t c) const
{
    return m_handles->face && FT_Get_Char_Index(m_handles->face, c) != 0;
}

bool GlyphRaster::render(uint32_t c, RasterGlyph& out, std::string& error)
{
    FT_Face face = m_handles->face;
    if (!face || FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
    {
        error = "cannot render U+" + std::to_string(c);
        return false;
    }
    // The slot belongs to the face and is overwritten by the next load, so the metrics and pixels
    // are copied into out.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The mode matters only if there are pixels to copy; a glyph without ink, such as a space,
    // passes with zero rows.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0)
    {
        error = "U+" + std::to_string(c) + " does not render as grey levels";
        return false;
    }
    out.c = c;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // Hinted advances are whole pixels already; rounding keeps unhinted ones whole too.
    out.advance = int((slot->advance.x + 32) >> 6);
    // Rows are stepped by pitch, the bytes from one row to the next, which can differ from the
    // width. With a pitch of 8, pixel (2, 1) is byte 10.
    out.bitmap = GreyImage(int(bitmap.width), int(bitmap.rows));
    for (int y = 0; y < out.bitmap.height; ++y)
        for (int x = 0; x < out.bitmap.width; ++x)
            out.bitmap.at(x, y) = bitmap.buffer[y * bitmap.pitch + x];
    return true;
}

bool GlyphRaster::hasKerning() const
{
    return m_handles->face && FT_HAS_KERNING(m_handles->face);
}

// Negative values pull the pair together: a delta of -128 gives -2. A failed lookup counts as no
// kerning. hasKerning also covers the null face, so it has to come before the lookup.
int GlyphRaster::kerning(uint32_t left, uint32_t right) const
{
    FT_Face face = m_handles->face;
    if (!hasKerning())
        return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                       FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    // The default mode gives grid-fitted (whole pixel) values in 26.6.
    return int(delta.x >> 6);
}

// Adding 63 before the shift rounds up, so lines do not get closer than the font asks: 1168 units
// (18.25 pixels) give 19, while 1216 give exactly 19.
int GlyphRaster::lineSpacing() const
{
    return m_handles->face ? int((m_handles->face->size->metrics.height + 63) >> 6) : 0;
}

} // namespace fontbake
