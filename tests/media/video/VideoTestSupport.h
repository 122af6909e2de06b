#pragma once
// Fixture of the video tests: a Lua state that ran the real "engine/core.lua", an object factory
// with the video classes, a published sound context (no sound manager unless a test gives one),
// a stepped clock, and video files made by our encoder in a temporary folder.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/video/TheoraVideo.h"
#include "platform/sound/SoundKit.h"
#include "tests/support/CoreLuaScript.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSoundContext.h"
#include "tools/videoenc/VideoEncoder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace VideoTesting
{

using namespace Tovan2;

inline std::vector<uint8_t> encode(const videoenc::VideoSpec& spec)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(videoenc::encodeVideo(spec, bytes, error)) << error;
    return bytes;
}

// A silent 10-frame video at 10 frames per second.
inline videoenc::VideoSpec silentSpec()
{
    videoenc::VideoSpec spec;
    spec.audioChannels = 0;
    return spec;
}

class VideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LARKSPUR_HEADLESS", "1", 1);
        ASSERT_TRUE(folder.made()) << folder.error();
        host = std::make_unique<LuaState>();
        L = host->getInterpreter();
        ASSERT_TRUE(testsupport::runCoreLuaScript(*host));
        factory = std::make_unique<ObjectFactory>(host.get());
        factory->addFactory("TheoraVideo", TheoraVideo::createFactory());
        context.luaState = host.get();
        context.objectFactory = factory.get();
    }

    void TearDown() override
    {
        nodes.clear();
        EXPECT_EQ(lua_gettop(L), 0) << "Lua stack not restored";
        context.luaState = nullptr;
        factory.reset();
        host.reset();
    }

    // A file of the test's own folder; its path.
    std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = folder / name;
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        if (file)
        {
            if (!bytes.empty())
                std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }

    // A video on the fixture's clock, opened on the file (paused).
    TheoraVideo* newVideo(const std::string& path)
    {
        auto* video = new TheoraVideo();
        nodes.push_back(SmartPtr<GameNode>(video));
        video->setClock([this] { return now; });
        video->open(path);
        return video;
    }

    // Ticks every step ms of the clock until the video stops or the limit passes; the ticks made.
    int playToEnd(TheoraVideo* video, uint32_t step, int limit = 1000)
    {
        int ticks = 0;
        while (video->getData() && ticks < limit)
        {
            now += step;
            video->tick(static_cast<int>(step));
            ++ticks;
        }
        return ticks;
    }

    LuaVar run(const std::string& code)
    {
        testing::internal::CaptureStdout();
        LuaVar result = host->doString(code);
        lastOutput = testing::internal::GetCapturedStdout();
        EXPECT_EQ(lastOutput.find("stack traceback"), std::string::npos) << code << "\n" << lastOutput;
        return result;
    }

    template <class T> void setGlobalObject(const std::string& name, T* object)
    {
        pushLuaArgument(*host, object);
        lua_setglobal(L, name.c_str());
    }

    testsupport::TempFolder folder{"video-test"};
    testsupport::TestSoundContext context;
    std::unique_ptr<LuaState> host;
    lua_State* L = nullptr;
    std::unique_ptr<ObjectFactory> factory;
    std::vector<SmartPtr<GameNode>> nodes;
    uint32_t now = 1000;
    std::string lastOutput;
};

// A video test with a sound manager over a kit the test makes, published in the sound context.
class VideoSoundTest : public VideoTest
{
protected:
    // False when the manager finds the kit's device unusable.
    bool startSound(std::shared_ptr<platform::sound::SoundKit> soundKit)
    {
        kit = std::move(soundKit);
        manager = std::make_unique<SoundManager>(nullptr, kit);
        context.soundManager = manager.get();
        return manager->isAvailable();
    }

    void TearDown() override
    {
        nodes.clear();
        context.soundManager = nullptr;
        manager.reset();
        kit.reset();
        VideoTest::TearDown();
    }

    std::shared_ptr<platform::sound::SoundKit> kit;
    std::unique_ptr<SoundManager> manager;
};

} // namespace VideoTesting
