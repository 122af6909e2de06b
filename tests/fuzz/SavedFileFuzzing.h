#pragma once
// What the saved-file fuzz targets share: an engine context with an object factory and a saved-data
// folder of their own, scrambled writes of the input, and the search for kept-aside files.
#include "engine/core/context/EngineContext.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/object/ObjectFactory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace savedfuzz
{

class FuzzContext : public Tovan2::iEngineContext
{
public:
    Tovan2::ObjectFactory* getObjectFactory() const override { return factory.get(); }
    std::string getSavedDataGameId() const override { return "fuzz"; }

    std::unique_ptr<Tovan2::ObjectFactory> factory;
};

// Made once and installed as the engine context, its factory filled by the target.
inline FuzzContext& context(const std::function<void(Tovan2::ObjectFactory&)>& registerFactories = {})
{
    static FuzzContext* made = [&registerFactories]
    {
        auto* fresh = new FuzzContext;
        fresh->factory = std::make_unique<Tovan2::ObjectFactory>(nullptr);
        if (registerFactories)
            registerFactories(*fresh->factory);
        Tovan2::setEngineContext(fresh);
        return fresh;
    }();
    return *made;
}

// Points the saved-data root at a new temporary folder named after the prefix; headless.
inline void useOwnSavedDataHome(const char* prefix)
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    setenv("LARKSPUR_DATA_HOME", pattern.c_str(), 1);
    setenv("LARKSPUR_HEADLESS", "1", 1);
}

// The game's "players" folder, emptied for the next input.
inline std::string freshPlayersFolder()
{
    const std::string folder = Tovan2::getSavedDataFolder() + "/players";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void writeScrambled(const std::string& path, const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Tovan2::scrambleData(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool anyBackupIn(const std::string& folder)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".bak")
            return true;
    return false;
}

} // namespace savedfuzz
