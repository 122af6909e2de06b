// The parts of the OpenGL back end that need no context: the vertex form, the blend table in
// OpenGL's terms, error texts and the context link's bookkeeping.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "engine/render/renderer/opengl/BlendOpenGL.h"
#include "engine/render/renderer/opengl/ContextLinkOpenGL.h"
#include "engine/render/renderer/opengl/RendererOpenGL.h"
#include "engine/render/renderer/opengl/VertexOpenGL.h"
#include "platform/gl/Context.h"
#include "platform/gl/GlApi.h"
#include "tests/support/CaseName.h"

namespace
{

using Tovan2::BlendStateOpenGL;
using Tovan2::BufferVertex;
using Tovan2::ContextLinkOpenGL;
using Tovan2::RendererOpenGL;
using Tovan2::VertexOpenGL;

// Colours come in packed as alpha, red, green, blue from the high byte down, and go out as single
// bytes. Coordinates are multiplied by the texture's size: 0.25 × 64 = 16 for u and 0.5 × 32 = 16
// for v.
TEST(VertexConversion, SplitsTheColourAndScalesTextureCoordinatesToTexels)
{
    const BufferVertex in[2] = {{1.5f, -2.0f, 0.0f, 0x80112233u, 0.25f, 0.5f},
                                {10.0f, 20.0f, 0.0f, 0xFF0000FFu, 1.0f, 0.0f}};
    VertexOpenGL out[2];
    Tovan2::convertVertices(in, 2, out, 64, 32, false);
    EXPECT_FLOAT_EQ(out[0].x, 1.5f);
    EXPECT_FLOAT_EQ(out[0].y, -2.0f);
    EXPECT_EQ(out[0].red, 0x11);
    EXPECT_EQ(out[0].green, 0x22);
    EXPECT_EQ(out[0].blue, 0x33);
    EXPECT_EQ(out[0].alpha, 0x80);
    EXPECT_FLOAT_EQ(out[0].u, 16.0f);
    EXPECT_FLOAT_EQ(out[0].v, 16.0f);
    EXPECT_FLOAT_EQ(out[1].u, 64.0f);
    EXPECT_FLOAT_EQ(out[1].v, 0.0f);
    EXPECT_EQ(out[1].blue, 0xFF);

    // Flipping turns v into (1 - v) × height: 0.5 stays at 16 of 32, while 0 becomes 32. That is
    // why the second vertex is the one that shows the difference.
    Tovan2::convertVertices(in, 2, out, 64, 32, true);
    EXPECT_FLOAT_EQ(out[0].v, 16.0f);
    EXPECT_FLOAT_EQ(out[1].v, 32.0f) << "a flipped texture counts v from the other edge";

    // A size of 0 × 0 stands for no texture. The same array is written again, so the zeros below
    // replace the earlier 16s.
    Tovan2::convertVertices(in, 2, out, 0, 0, false);
    EXPECT_FLOAT_EQ(out[0].u, 0.0f) << "untextured vertices carry no coordinates";
    EXPECT_FLOAT_EQ(out[0].v, 0.0f);
}

// One row of the blend table and the OpenGL state expected from it, for a device with or without
// separate blending.
struct BlendCase
{
    int index;
    bool separateBlend;
    GLenum source, destination;
    // When false, the two alpha factors below are not compared and stand as 0 in the cases.
    bool separateFactors;
    GLenum alphaSource, alphaDestination;
    // The alpha equation is the one in effect: where the state has no separate equations, it has
    // to equal the colour equation.
    GLenum colorEquation, alphaEquation;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of BlendCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const BlendCase& c, std::ostream* os)
{
    *os << "row " << c.index << (c.separateBlend ? "" : " without separate blending");
}

class BlendRows : public ::testing::TestWithParam<BlendCase>
{
};

TEST_P(BlendRows, SetTheFactorsOfTheTable)
{
    const BlendCase& c = GetParam();
    const Tovan2::BlendTableRow* row = Tovan2::findBlendRow(c.index);
    // Fatal, because the row is dereferenced next.
    ASSERT_NE(row, nullptr);
    const BlendStateOpenGL state = Tovan2::blendStateOf(*row, c.separateBlend);
    EXPECT_EQ(state.source, c.source);
    EXPECT_EQ(state.destination, c.destination);
    EXPECT_EQ(state.separateFactors, c.separateFactors);
    if (c.separateFactors)
    {
        EXPECT_EQ(state.alphaSource, c.alphaSource);
        EXPECT_EQ(state.alphaDestination, c.alphaDestination);
    }
    EXPECT_EQ(state.colorEquation, c.colorEquation);
    // Without separate equations, OpenGL applies the colour equation to alpha too, so that one is
    // compared and the state's own alpha field is left out of it.
    EXPECT_EQ(state.separateEquations ? state.alphaEquation : state.colorEquation, c.alphaEquation);
}

// Row 6 stands here twice: with separate blending its alpha takes the larger value (GL_MAX),
// without it alpha is added like the colour. Row 7 alone has separate factors: zero and one keep
// the destination's colour, while one and zero write the source's alpha over the old one.
INSTANTIATE_TEST_SUITE_P(
    Table, BlendRows,
    ::testing::Values(
        BlendCase{0, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, 0, 0, GL_FUNC_ADD, GL_FUNC_ADD},
        BlendCase{1, true, GL_SRC_ALPHA, GL_ONE, false, 0, 0, GL_FUNC_ADD, GL_FUNC_ADD},
        // "multiply" adds unweighted, "copy" multiplies by the destination: as the table stands.
        BlendCase{2, true, GL_ONE, GL_ONE, false, 0, 0, GL_FUNC_ADD, GL_FUNC_ADD},
        BlendCase{3, true, GL_DST_COLOR, GL_ZERO, false, 0, 0, GL_FUNC_ADD, GL_FUNC_ADD},
        BlendCase{4, true, GL_ONE, GL_ZERO, false, 0, 0, GL_FUNC_ADD, GL_FUNC_ADD},
        BlendCase{5, true, GL_ONE, GL_ZERO, false, 0, 0, GL_FUNC_ADD, GL_FUNC_ADD},
        BlendCase{6, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, 0, 0, GL_FUNC_ADD, GL_MAX},
        BlendCase{6, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, 0, 0, GL_FUNC_ADD, GL_FUNC_ADD},
        BlendCase{7, true, GL_ZERO, GL_ONE, true, GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD}),
    [](const ::testing::TestParamInfo<BlendCase>& info)
    {
        // Test names must be unique within the suite and made of letters, digits and underscores.
        // The suffix keeps the two cases of row 6 apart.
        return "Row" + std::to_string(info.param.index) +
               (info.param.separateBlend ? "" : "WithoutSeparateBlend");
    });

// The four codes of this back end must not end in the fallback text. Codes shared with other back
// ends keep their wording, 0 means no error, and the unused codes 1 and 99 give the fallback.
TEST(RendererOpenGLErrors, HaveTextsOfTheirOwnAndKeepTheSharedOnes)
{
    for (int code : {int(RendererOpenGL::ERROR_NO_PIXEL_FORMAT), int(RendererOpenGL::ERROR_NO_CONTEXT),
                     int(RendererOpenGL::ERROR_EXTENSIONS), int(RendererOpenGL::ERROR_OPENGL_VERSION)})
        EXPECT_STRNE(RendererOpenGL::getErrorText(code), "Unknown error.") << code;
    EXPECT_STREQ(RendererOpenGL::getErrorText(RendererOpenGL::ERROR_NO_WINDOW), "No window handle.");
    EXPECT_STREQ(RendererOpenGL::getErrorText(0), "None.");
    EXPECT_STREQ(RendererOpenGL::getErrorText(1), "Unknown error.");
    EXPECT_STREQ(RendererOpenGL::getErrorText(99), "Unknown error.");
}

TEST(ContextLink, NamesDroppedOnAnyThreadWaitForTheContextsThread)
{
    auto link = std::make_shared<ContextLinkOpenGL>();
    platform::gl::Context context; // never created: the link only keeps its address
    link->open(&context);
    // The shared pointer carries the link's way of releasing: when its last copy goes, the name 7
    // is queued in the link and no OpenGL call is made.
    std::shared_ptr<unsigned int> name = link->adoptTextureName(7);
    EXPECT_TRUE(link->owns(name));
    // Moving the pointer leaves the thread with the last copy, so the release runs over there.
    std::thread loader([moved = std::move(name)]() mutable { moved.reset(); });
    loader.join();
    EXPECT_EQ(link->getPendingCount(), 1);
    link->deleteFramebufferLater(3);
    // Name 0 is OpenGL's default framebuffer and not an object to delete, so it is not queued; the
    // list below holds just the 3.
    link->deleteFramebufferLater(0);
    // The vector starts with a 1 to show that takePending appends to what the caller already has
    // and does not replace it. It also empties the queue, hence the final count of 0.
    std::vector<unsigned int> textures{1}, framebuffers;
    link->takePending(textures, framebuffers);
    EXPECT_EQ(textures, (std::vector<unsigned int>{1, 7}));
    EXPECT_EQ(framebuffers, std::vector<unsigned int>{3});
    EXPECT_EQ(link->getPendingCount(), 0);
}

TEST(ContextLink, OwnsOnlyItsOwnNamesAndForgetsEverythingWhenClosed)
{
    auto link = std::make_shared<ContextLinkOpenGL>();
    auto other = std::make_shared<ContextLinkOpenGL>();
    platform::gl::Context context;
    link->open(&context);
    std::shared_ptr<unsigned int> mine = link->adoptTextureName(5);
    // Both links adopt the number 5, so ownership has to be told by the link behind the pointer
    // and not by the value. A plain shared pointer to 5 and a null pointer belong to no link.
    std::shared_ptr<unsigned int> theirs = other->adoptTextureName(5);
    EXPECT_FALSE(link->owns(theirs));
    EXPECT_FALSE(link->owns(std::make_shared<unsigned int>(5)));
    EXPECT_FALSE(link->owns(nullptr));
    // A link that is not open has no thread to call OpenGL on.
    std::thread([&] { EXPECT_FALSE(link->makeCurrentHere()); }).join();
    // Closing comes before the release: a name dropped after it is not queued, whereas in the test
    // above, with the link open, it was.
    link->close();
    EXPECT_FALSE(link->isOpen());
    mine.reset();
    EXPECT_EQ(link->getPendingCount(), 0) << "the context took its names with it";
}

} // namespace
