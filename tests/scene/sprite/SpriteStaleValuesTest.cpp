// Image and frame addresses that scripts read from sprites and hand back in every way a value can
// come back to native code: as the object of a call, as an argument, inside {__cpp = …}, to the
// object text, and as the image or frame of another sprite. While the image lives they work as
// before; once it is freed each use is a logged error and touches nothing behind the address.
#include "tests/scene/sprite/SpriteTestSupport.h"

#include <cstdio>
#include <cstring>

namespace SpriteTesting
{
namespace
{

// The image and its frames each own their memory apart from their reference counts, so that
// their end frees them at once even while weak references remain.
std::shared_ptr<Image> separatelyAllocatedImage(int count)
{
    std::vector<std::shared_ptr<ImageFrame>> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(std::shared_ptr<ImageFrame>(
            new ImageFrame(Point_t<float>(), Rectangle_t<int>(i * 4, 0, 4, 4), nullptr)));
    return std::shared_ptr<Image>(new Image(frames));
}

// One way a kept value comes back; "%s" stands for the value.
struct Use
{
    const char* what;
    const char* code;
    // What a live value logs there: nothing, unless the use takes no value of its kind.
    const char* liveLog = "";
};

const Use kUses[] = {
    {"as the object of a method", "getClass('Sprite').setX(%s, 5)"},
    {"inside a table as the object", "getClass('Sprite').setX({__cpp = %s}, 5)"},
    // A picture is no node: adding it is refused with a line, never taken as a stale value.
    {"as an object argument", "root:addChild(%s)",
     "Error: GameNode:addChild: light user data is no node; nothing is added\n"},
    {"inside a table as an argument", "root:moveBehind({__cpp = %s})"},
    {"to the object text", "return getClass('GameNode').__tostring(%s)"},
    {"to the object text of a table", "return tostring(setmetatable({__cpp = %s}, getClass('GameNode')))"},
    {"through __index", "getClass('Sprite').setY(setmetatable({}, {__index = {__cpp = %s}}), 5)"},
    {"as an image", "other.image = %s"},
    {"as an image frame", "other.imageFrame = %s"},
    {"as the image of a description", "other:set{image = %s}"},
    {"inside a table as the image of a description", "other:set{image = {__cpp = %s}}"},
};

std::string withValue(const char* code, const char* value)
{
    char text[256];
    std::snprintf(text, sizeof text, code, value);
    return text;
}

class SpriteStaleValuesTest : public SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        root = sizedSprite(0, 0, 800, 600);
        expose("root", root);
        shown = sizedSprite(0, 0, 10, 10);
        expose("shown", shown);
        other = sizedSprite(0, 0, 10, 10);
        expose("other", other);
        mine = makeImage(1, 9, 9);
        other->setImage(mine);
    }

    // Gives the sprite a freed-at-once image and keeps its address and its first frame's
    // address as the globals "kept" and "keptFrame".
    void keepValuesOf(const std::shared_ptr<Image>& image)
    {
        shown->setImage(image);
        run("kept = shown.image keptFrame = shown.imageFrame");
        ASSERT_TRUE(run("return kept").isLightUserdata());
        ASSERT_TRUE(run("return keptFrame").isLightUserdata());
    }

    // Runs the code and gives what was logged meanwhile.
    std::string logOf(const std::string& code)
    {
        testing::internal::CaptureStderr();
        run(code);
        return testing::internal::GetCapturedStderr();
    }

    // The other sprite kept its own image and frame.
    void expectOtherUnchanged(const std::string& what)
    {
        EXPECT_EQ(other->getImage(), mine) << what;
        EXPECT_EQ(other->getImageFrame(), mine->getFrame(0)) << what;
        EXPECT_EQ(root->firstChild(), nullptr) << what;
    }

    Sprite* root = nullptr;
    Sprite* shown = nullptr;
    Sprite* other = nullptr;
    std::shared_ptr<Image> mine;
};

TEST_F(SpriteStaleValuesTest, FreedImageValuesAreLoggedAndUnread)
{
    keepValuesOf(separatelyAllocatedImage(2));
    // The sprite lets the image go; nothing else holds it, so it and its frames are freed.
    shown->setImage(nullptr);
    for (const char* value : {"kept", "keptFrame"})
    {
        for (const Use& use : kUses)
        {
            const std::string code = withValue(use.code, value);
            const std::string log = logOf(code);
            EXPECT_NE(log.find("is gone"), std::string::npos) << code << "\n" << log;
            expectOtherUnchanged(code);
        }
    }
}

TEST_F(SpriteStaleValuesTest, LiveImageValuesStillWork)
{
    std::shared_ptr<Image> image = separatelyAllocatedImage(2);
    keepValuesOf(image);
    for (const char* value : {"kept", "keptFrame"})
    {
        for (const Use& use : kUses)
        {
            const std::string code = withValue(use.code, value);
            EXPECT_EQ(logOf(code), use.liveLog) << code;
            other->setImage(mine);
        }
    }
    run("other.image = kept");
    EXPECT_EQ(other->getImage(), image);
    run("other.imageFrame = keptFrame");
    EXPECT_EQ(other->getImageFrame(), image->getFrame(0));
    run("other:set{image = {__cpp = kept}}");
    EXPECT_EQ(other->getImage(), image);
}

// Light userdata that no native code handed out: scripts cannot make them, but a bug in native
// code could leave one where scripts reach it.
TEST_F(SpriteStaleValuesTest, ForgedAddressesAreRefused)
{
    int local = 0;
    lua_pushlightuserdata(L, &local);
    lua_setglobal(L, "forged");
    for (const Use& use : kUses)
    {
        const std::string code = withValue(use.code, "forged");
        const std::string log = logOf(code);
        EXPECT_NE(log.find("unknown"), std::string::npos) << code << "\n" << log;
        expectOtherUnchanged(code);
    }
    // Numbers, texts and booleans under "__cpp" are no objects at all.
    for (const char* value : {"12345", "0x7fff0000", "'0x1000'", "true"})
    {
        for (const Use& use : kUses)
        {
            if (!std::strstr(use.code, "__cpp"))
                continue;
            const std::string code = withValue(use.code, value);
            logOf(code);
            expectOtherUnchanged(code);
        }
    }
}

} // namespace
} // namespace SpriteTesting
