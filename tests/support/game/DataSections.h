#pragma once
// The data folder's resource section files for the tests of the game's own content: the resource
// kinds the files list, made for a renderer; the folder's parts reached from a test's own folder;
// and a resource manager of the test's own that reads section files, loads sections synchronously
// and hands what a section holds on to the fixture's resources, as a level lists its sections.
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/resources/ResourceFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/resources/ResourceSection.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/render/masks/Mask.h"
#include "engine/text/fonts/ResourceFont.h"
#include "tests/support/SourceFiles.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace gametest
{

// The kinds beyond "Section" and "Image" that a test's section files list.
struct DataKinds
{
    bool fonts = false;
    bool masks = false;
};

// "Section" and "Image" (and "Font", "Mask" when asked) made by the factory; pictures and fonts
// are made for the renderer that rendererOf gives when each is made (a fixture may register the
// kinds before its renderer exists).
inline void addDataResourceKinds(Tovan2::ObjectFactory& factory,
                                 std::function<Tovan2::Renderer*()> rendererOf, DataKinds kinds = {})
{
    factory.addSharedFactory("Section", std::make_shared<Tovan2::ResourceSectionFactory>(&factory));
    if (kinds.masks)
        factory.addSharedFactory("Mask", Tovan2::makeResourceFactory<Tovan2::Mask>("Mask"));
    factory.addSharedFactory("Image", std::make_shared<Tovan2::ResourceFactory<Tovan2::ResourceImage>>(
                                          "ResourceImage", [rendererOf]
                                          { return std::make_shared<Tovan2::ResourceImage>(rendererOf()); }));
    if (kinds.fonts)
        factory.addSharedFactory("Font",
                                 std::make_shared<Tovan2::ResourceFactory<Tovan2::ResourceFont>>(
                                     "ResourceFont", [rendererOf]
                                     { return std::make_shared<Tovan2::ResourceFont>(rendererOf()); }));
}

inline void addDataResourceKinds(Tovan2::ObjectFactory& factory, Tovan2::Renderer* renderer,
                                 DataKinds kinds = {})
{
    addDataResourceKinds(
        factory, [renderer] { return renderer; }, kinds);
}

// The data folder's parts (e.g. "images", "properties") reached from the folder given, as the
// game reaches them from its data folder.
inline void linkDataFolder(const std::string& folder, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
        std::filesystem::create_directory_symlink(testsupport::sourcePath(std::string("data/") + part),
                                                  std::filesystem::path(folder) / part);
}

// A synchronous resource manager of the test's own over section files of the current folder.
class DataSections
{
public:
    DataSections(Tovan2::LuaState* host, Tovan2::ObjectFactory* factory)
        : m_manager(std::make_unique<Tovan2::ResourceManagerBase>(
              host, factory, Tovan2::ResourceManagerBase::eLoaderMode::SYNCHRONOUS))
    {
    }

    // Reads the section files (paths relative to the current folder).
    void read(std::initializer_list<const char*> files)
    {
        for (const char* file : files)
            m_manager->addSectionFile(file);
        m_manager->reloadSections();
    }

    // Null when the files have no section of that name.
    Tovan2::ResourceSectionPtr section(const std::string& name) const { return m_manager->getSection(name); }

    // Loads the section; the synchronous loader takes one resource a pass. True when it finished
    // within the passes given.
    bool load(const std::string& name, int passes)
    {
        m_manager->loadSection(name, true);
        for (int pass = 0; pass < passes && !m_manager->isLoadingDone(); ++pass)
        {
        }
        return m_manager->isLoadingDone();
    }

    // Each resource of the section (only the pictures when picturesOnly) stored under its name in
    // the section of the same name of `into`, made when missing, and listed for the level.
    template <class Level>
    static void handOn(const Tovan2::ResourceSectionPtr& section, Tovan2::ResourceManagerBase& into,
                       Level& level, bool picturesOnly = false)
    {
        if (!section)
            return;
        const std::string& name = section->getName();
        Tovan2::ResourceSectionPtr known = into.getSection(name);
        if (!known)
            known = into.addSection(std::make_shared<Tovan2::ResourceSection>(name));
        for (const auto& entry : section->getResources())
        {
            if (picturesOnly && !std::dynamic_pointer_cast<Tovan2::ResourceImage>(entry.second))
                continue;
            known->store(entry.first, entry.second);
            level.addResourceEntry(name, entry.first);
        }
    }

    Tovan2::ResourceManagerBase& manager() { return *m_manager; }

private:
    std::unique_ptr<Tovan2::ResourceManagerBase> m_manager;
};

} // namespace gametest
