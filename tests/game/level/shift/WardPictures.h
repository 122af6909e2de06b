#pragma once
// The data folder's ward pictures (the characters', the ward's, the icons and the minigames'
// sections, masks included), read, decoded and cut into frames once per test program for a null
// renderer of their own. Every ward test that draws on a null renderer hands on these loaded
// resources rather than decoding every picture of the data folder again: the pictures are never
// changed by what they show, and the level only looks them up.
#include "engine/core/lua/LuaState.h"
#include "engine/core/object/ObjectFactory.h"
#include "tests/render/renderer/DrawingSetup.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/game/DataSections.h"

#include <memory>
#include <string>

namespace gametest
{

class WardPictures
{
public:
    // The sections the ward's tests load, in the order they hand them on.
    static constexpr const char* SECTIONS[] = {"characters", "objects", "ward", "icons", "minigames"};

    // The program's pictures, loaded by the first call; null (with why in error()) when a section
    // did not load.
    static WardPictures* shared(std::string& error)
    {
        // Left to the end of the program on purpose: the pictures outlive every test.
        static WardPictures* pictures = new WardPictures();
        pictures->reloadWhatWasUnloaded();
        error = pictures->m_error;
        return pictures->m_error.empty() ? pictures : nullptr;
    }

    // The section's loaded resources; null when the data folder has no such section.
    Tovan2::ResourceSectionPtr section(const std::string& name) const { return m_art->section(name); }

private:
    WardPictures()
    {
        m_host = std::make_unique<Tovan2::LuaState>();
        m_factory = std::make_unique<Tovan2::ObjectFactory>(m_host.get());
        addDataResourceKinds(*m_factory, &m_drawing.renderer, DataKinds{false, true});
        // The section files name their pictures from the data folder, as the game reads them.
        testsupport::CurrentFolder data(testsupport::sourcePath("data"));
        m_art = std::make_unique<DataSections>(m_host.get(), m_factory.get());
        m_art->read({"properties/characters.xml", "properties/sections_ward.xml",
                     "properties/sections_hud.xml", "properties/sections_minigames.xml"});
        for (const char* name : SECTIONS)
            if (m_art->section(name) && !m_art->load(name, 2000))
                m_error += std::string(m_error.empty() ? "" : ", ") + name + " did not load";
    }

    // A test whose scene released a section (as the game scene does as it goes) left its pictures
    // unloaded: they are loaded again, so that no test sees what an earlier one did.
    void reloadWhatWasUnloaded()
    {
        for (const char* name : SECTIONS)
        {
            Tovan2::ResourceSectionPtr loaded = m_art->section(name);
            if (!loaded)
                continue;
            for (const auto& entry : loaded->getResources())
                if (entry.second && !entry.second->isLoaded())
                {
                    testsupport::CurrentFolder data(testsupport::sourcePath("data"));
                    if (!m_art->load(name, 2000))
                        m_error += std::string(m_error.empty() ? "" : ", ") + name + " did not load again";
                    break;
                }
        }
    }

    drawingtest::DrawingSetup m_drawing;
    std::unique_ptr<Tovan2::LuaState> m_host;
    std::unique_ptr<Tovan2::ObjectFactory> m_factory;
    std::unique_ptr<DataSections> m_art;
    std::string m_error;
};

} // namespace gametest
