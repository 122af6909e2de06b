#pragma once
// A resource whose content the test made itself: it counts as loaded and hands the content out.
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/resources/ResourceObject.h"
#include "engine/core/resources/ResourceSection.h"

#include <memory>
#include <string>

namespace gametest
{

class HeldResource : public Tovan2::ResourceObject
{
public:
    explicit HeldResource(std::shared_ptr<Tovan2::BaseObject> content) : m_content(std::move(content))
    {
        markLoaded();
    }

    void load(Tovan2::ResourceManagerBase* /*manager*/) override { markLoaded(); }
    std::shared_ptr<Tovan2::BaseObject> getContent() override { return m_content; }
    void unload(Tovan2::ResourceManagerBase* /*manager*/) override {}

    // Stores the content as the resource "name" of the section (made when missing).
    static void store(Tovan2::ResourceManagerBase& resources, const std::string& section,
                      const std::string& name, std::shared_ptr<Tovan2::BaseObject> content)
    {
        Tovan2::ResourceSectionPtr known = resources.getSection(section);
        if (!known)
            known = resources.addSection(std::make_shared<Tovan2::ResourceSection>(section));
        known->store(name, std::make_shared<HeldResource>(std::move(content)));
    }

private:
    std::shared_ptr<Tovan2::BaseObject> m_content;
};

} // namespace gametest
