// fuzz-links: game_minigames videoenc_core
// Calls everything scripts can call with hostile values. The game starts once, headless, on the real
// data folder; each input gets a fresh title scene with a dialog of widgets open and a fresh node of
// each other bound class, then is read as a program: run a frame, collect garbage, or pick an object
// (or the global functions), one of its class's functions, getters or setters, a "self" (usually the
// object, sometimes anything else) and arguments, and make the call under pcall. What calls return
// serves as later arguments, and the objects among it join the input's objects. Only crashes,
// sanitizer reports and hangs count as findings: a Lua error is an answer.
#include "tests/fuzz/ScriptFuzzCatalogue.h"
#include "tests/fuzz/ScriptFuzzFixture.h"
#include "tests/fuzz/ScriptFuzzGame.h"
#include "tests/fuzz/ScriptFuzzInput.h"
#include "tests/fuzz/ScriptFuzzValues.h"
#include "tests/support/TempFolder.h"

#include "engine/app/resources/ResourceManager.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/GameNode.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/tree/GameTree.h"
#include "platform/os/Os.h"
#include "tools/videoenc/VideoEncoder.h"

#include <lua.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace scriptfuzz;

constexpr int MAX_CALLS = 64;
constexpr size_t MAX_OBJECTS = 96;
constexpr int MAX_ARGUMENTS = 5;

// Left out of the mix: ending the program is what this call is for.
const std::set<std::string> kExcludedCalls = {
    "tovan.exitApp",
};

class ScriptFuzzer
{
public:
    bool start()
    {
        const std::string temporary = prepareHeadlessRun();
        if (temporary.empty() || !writeSmallVideo(temporary + "/small.ogv"))
            return false;
        testsupport::CurrentFolder inData(m_dataFolder);
        Tovan2::setApplication(&m_game);
        if (!m_game.start())
            return false;
        loadFuzzSection();
        m_state = m_game.getLuaState()->getInterpreter();
        m_catalogue.build(m_state);
        if (luaL_loadstring(m_state, kHostileValuesScript) != 0 || lua_pcall(m_state, 0, 1, 0) != 0)
            return false;
        m_values = std::make_unique<HostileValues>(m_state, m_catalogue.memberNames());
        if (luaL_loadstring(m_state, kObjectsScript) != 0)
            return false;
        m_objectsScript = luaL_ref(m_state, LUA_REGISTRYINDEX);
        if (luaL_loadstring(m_state, kRestoreScript) != 0 || lua_pcall(m_state, 0, 1, 0) != 0)
            return false;
        m_restore = luaL_ref(m_state, LUA_REGISTRYINDEX);
        for (Tovan2::GameNode* child = m_game.getGameTree()->firstChild(); child; child = child->getSibling())
            m_treeChildren.emplace_back(child);
        return m_catalogue.size() > 0;
    }

    void run(const uint8_t* data, size_t size)
    {
        testsupport::CurrentFolder inData(m_dataFolder);
        const int base = lua_gettop(m_state);
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_objectsScript);
        if (!pushFreshScene())
            broken("the title scene cannot be made");
        lua_pushstring(m_state, m_videoFile.c_str());
        if (lua_pcall(m_state, 2, 2, 0) != 0 || !lua_istable(m_state, -2) || !lua_istable(m_state, -1))
            broken(lua_isstring(m_state, -1) ? lua_tostring(m_state, -1) : "the objects are not made");
        m_objects = base + 1;
        m_values->setObjects(m_objects, base + 2);
        // The new scene becomes the current one, the removed sprite dies.
        m_game.frame();
        InputReader in(data, size);
        for (int step = 0; step < MAX_CALLS && !in.empty(); ++step)
        {
            const uint8_t operation = in.byte();
            if (operation < 12)
                m_game.frame();
            else if (operation < 14)
                lua_gc(m_state, LUA_GCCOLLECT, 0);
            else
                call(in);
            lua_settop(m_state, base + 2);
        }
        // What the calls left behind is ticked and drawn once, then everything of the input goes.
        m_game.frame();
        lua_settop(m_state, base);
        clear();
    }

private:
    // A video of four 16 × 16 pictures with sound: every input plays one, so it must decode fast.
    bool writeSmallVideo(const std::string& path)
    {
        videoenc::VideoSpec spec;
        spec.width = 16;
        spec.height = 16;
        spec.framesPerSecond = 4;
        spec.frames = 4;
        std::vector<uint8_t> bytes;
        std::string error;
        if (!videoenc::encodeVideo(spec, bytes, error))
            return false;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        m_videoFile = path;
        return true;
    }

    // The section of the fixture's particle library and music stream, beside the game's own.
    void loadFuzzSection()
    {
        Tovan2::ResourceManager* resources = m_game.getResourceManager();
        if (!resources)
            return;
        resources->addSectionFile(std::string(LARKSPUR_SOURCE_DIR) + "/tests/fuzz/script_calls_sections.xml");
        resources->reloadSections();
        resources->loadSection("fuzz", true);
        while (!resources->isLoadingDone())
            platform::os::sleepMs(1);
        resources->clearLoadProgress();
    }

    // A new title scene, named next, its face pushed; false when the definitions make none.
    bool pushFreshScene()
    {
        Tovan2::SceneManager* scenes = m_game.getSceneManager();
        Tovan2::Scene* scene = scenes->createScene("title", "");
        if (!scene)
            return false;
        scenes->setNextScene(scene);
        scene->getLuaTable().push();
        return true;
    }

    // The scenes and whatever the calls hung under the game tree are taken out and purged.
    void clear()
    {
        Tovan2::SceneManager* scenes = m_game.getSceneManager();
        const std::vector<Tovan2::SmartPtr<Tovan2::Scene>> old = scenes->getScenes();
        for (const Tovan2::SmartPtr<Tovan2::Scene>& scene : old)
            scenes->removeScene(scene.get());
        for (Tovan2::GameNode* child = m_game.getGameTree()->firstChild(); child; child = child->getSibling())
            if (!isFirstChild(child))
                child->setObsolete(true);
        m_game.purge();
        if (Tovan2::SoundManager* sounds = m_game.getSoundManager())
            sounds->stopAllLoops();
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_restore);
        if (lua_pcall(m_state, 0, 0, 0) != 0)
            broken(lua_tostring(m_state, -1));
    }

    // The game the inputs run on no longer works: every later input would be wasted, and the
    // reason is a finding.
    [[noreturn]] static void broken(const char* why)
    {
        std::fprintf(stderr, "fuzz_script_calls: the fixture is broken: %s\n", why ? why : "?");
        std::abort();
    }

    bool isFirstChild(const Tovan2::GameNode* node) const
    {
        for (const Tovan2::SmartPtr<Tovan2::GameNode>& child : m_treeChildren)
            if (child.get() == node)
                return true;
        return false;
    }

    // The callables of the object's nearest native class; none for anything else.
    const std::vector<int>& callablesOf(int index)
    {
        static const std::vector<int> none;
        if (!lua_getmetatable(m_state, index))
            return none;
        lua_getfield(m_state, -1, "classname");
        const std::string className = lua_isstring(m_state, -1) ? lua_tostring(m_state, -1) : "";
        lua_pop(m_state, 2);
        auto known = m_nativeOf.find(className);
        if (known == m_nativeOf.end())
        {
            lua_getglobal(m_state, "getTopMostCppClassName");
            lua_pushstring(m_state, className.c_str());
            std::string native;
            if (lua_pcall(m_state, 1, 1, 0) == 0 && lua_isstring(m_state, -1))
                native = lua_tostring(m_state, -1);
            lua_pop(m_state, 1);
            known = m_nativeOf.emplace(className, native).first;
        }
        return m_catalogue.forClass(known->second);
    }

    void call(InputReader& in)
    {
        const size_t objectCount = lua_objlen(m_state, m_objects);
        const size_t target = in.pick(objectCount + 1);
        const bool global = target == objectCount;
        if (!global)
            lua_rawgeti(m_state, m_objects, static_cast<int>(target + 1));
        const int object = lua_gettop(m_state);
        const std::vector<int>& callables = global ? m_catalogue.globals() : callablesOf(object);
        if (callables.empty())
            return;
        const Callable& callable = m_catalogue.at(callables[in.pick(callables.size())]);
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, callable.reference);
        const int function = lua_gettop(m_state);
        if (callable.kind != Callable::FUNCTION)
        {
            // Mostly the object itself; sometimes whatever else a script could pass.
            if (in.byte() < 224)
                lua_pushvalue(m_state, object);
            else
                m_values->push(in);
        }
        int arguments = 0;
        if (callable.kind == Callable::SETTER)
            arguments = 1;
        else if (callable.kind != Callable::GETTER)
            arguments = in.byte() % (MAX_ARGUMENTS + 1);
        for (int i = 0; i < arguments; ++i)
            m_values->push(in);
        if (lua_pcall(m_state, lua_gettop(m_state) - function, LUA_MULTRET, 0) == 0)
            keepResults(function);
    }

    // The results (from first on) are kept for later arguments; objects among them join the input's
    // objects.
    void keepResults(int first)
    {
        for (int i = first; i <= lua_gettop(m_state); ++i)
        {
            m_values->keepReturned(i);
            size_t count = lua_objlen(m_state, m_objects);
            if (count >= MAX_OBJECTS || !lua_istable(m_state, i))
                continue;
            lua_pushstring(m_state, "__cpp");
            lua_rawget(m_state, i);
            const bool face = lua_isuserdata(m_state, -1);
            lua_pop(m_state, 1);
            if (!face)
                continue;
            lua_pushvalue(m_state, i);
            lua_rawseti(m_state, m_objects, static_cast<int>(count + 1));
        }
    }

    // The game finds its files from here, as the program does; libFuzzer finds its own from the
    // folder it started in, current between inputs.
    const std::string m_dataFolder = std::string(LARKSPUR_SOURCE_DIR) + "/data";
    HeadlessGame m_game;
    lua_State* m_state = nullptr;
    Catalogue m_catalogue{kExcludedCalls};
    std::unique_ptr<HostileValues> m_values;
    int m_objectsScript = LUA_NOREF;
    int m_restore = LUA_NOREF;
    std::string m_videoFile;
    int m_objects = 0;
    // The game tree's children after the start-up, held so that no new node takes their address.
    std::vector<Tovan2::SmartPtr<Tovan2::GameNode>> m_treeChildren;
    std::map<std::string, std::string> m_nativeOf;
};

ScriptFuzzer* fuzzer = nullptr;

} // namespace

// Every input frees megabytes (the null renderer's record of each frame among them); the default
// quarantine of freed memory (256 MB) on top of the game would pass the memory limit of the smoke runs.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=64";
}

// Undefined behaviour is a finding like any other, not a line in a log nobody reads.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const std::string startFolder = std::filesystem::current_path().string();
    // Lua tracebacks of refused calls go to the standard output, which nobody reads here.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, STDOUT_FILENO);
    fuzzer = new ScriptFuzzer;
    if (!fuzzer->start())
    {
        std::fprintf(stderr, "fuzz_script_calls: the headless game did not start\n");
        std::abort();
    }
    adjustFuzzerOptions(argc, argv, startFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzer->run(data, size);
    return 0;
}
