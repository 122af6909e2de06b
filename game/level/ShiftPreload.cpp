/*
 * Turns a Lua list of names into prefetch requests to the resource manager. An entry with a colon
 * goes through queuePictures, which builds and registers a section of the matching pictures; a
 * plain name goes straight to queueSection, where both paths end. There the requested name is
 * recorded in m_sections, from which tick knows whether there is anything to complete and the
 * destructor what to cancel. Without an engine or a manager nothing is done.
 */
#include "game/level/ShiftPreload.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"

#include <memory>

namespace
{

bool namesPicture(const std::string& name, const std::string& prefix)
{
    // The underscore keeps the match to whole words: "PATIENT_MAN" takes "PATIENT_MAN_WALK" but
    // not "PATIENT_MANAGER". The size test comes first, so the index stays inside the name.
    return name == prefix || (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                              name[prefix.size()] == '_');
}

} // namespace

ShiftPreload::~ShiftPreload()
{
    Tovan2::ResourceManagerBase* manager = resources();
    if (!manager)
        return;
    for (const std::string& name : m_sections)
        manager->cancelPrefetch(name);
}

Tovan2::ResourceManagerBase* ShiftPreload::resources()
{
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    return engine ? engine->getResources() : nullptr;
}

std::string ShiftPreload::pictureSectionName(const std::string& prefix, const std::string& section)
{
    return section + "/" + prefix;
}

void ShiftPreload::start(const Tovan2::LuaVar& description)
{
    Tovan2::ResourceManagerBase* manager = resources();
    if (!manager || description.isNil())
        return;
    // A shift without a list has returned silently above; only a value of another type is a data
    // fault.
    if (!description.isTable())
    {
        Tovan2::logFault("ShiftPreload: \"preload\" is no list; nothing is loaded ahead\n");
        return;
    }
    // Lua lists count from 1, so the number in the log is the entry's place in the script.
    for (int i = 1; i <= description.length(); ++i)
    {
        const Tovan2::LuaVar entry = description[i].value();
        if (!entry.isString())
        {
            Tovan2::logFault("ShiftPreload: entry %d of \"preload\" is no name; skipped\n", i);
            continue;
        }
        const std::string name = entry.toString();
        if (name.find(':') != std::string::npos)
            queuePictures(*manager, name);
        else
            queueSection(*manager, name);
    }
}

void ShiftPreload::queuePictures(Tovan2::ResourceManagerBase& manager, const std::string& reference)
{
    const size_t colon = reference.find(':');
    // Both halves must have text: ":cards" and "cards:" are refused. The first colon splits, so a
    // later one would belong to the section's name.
    if (colon == std::string::npos || colon == 0 || colon + 1 == reference.size())
    {
        Tovan2::logFault("ShiftPreload: \"%s\" is not \"beginning:section\"; skipped\n",
                         Tovan2::logName(reference).c_str());
        return;
    }
    const std::string prefix = reference.substr(0, colon);
    const std::string sectionName = reference.substr(colon + 1);
    Tovan2::ResourceSectionPtr section = manager.getSection(sectionName);
    if (!section)
    {
        Tovan2::logFault("ShiftPreload: no section \"%s\"; \"%s\" is not loaded ahead\n",
                         Tovan2::logName(sectionName).c_str(), Tovan2::logName(reference).c_str());
        return;
    }
    // The same resource objects as the section's: loading one loads the section's picture.
    auto group = std::make_shared<Tovan2::ResourceSection>(pictureSectionName(prefix, sectionName));
    for (const auto& entry : section->getResources())
        if (entry.second && namesPicture(entry.first, prefix))
            group->store(entry.first, entry.second);
    // An empty group is never registered, so a misspelt beginning shows up in the log instead of
    // as a prefetch of nothing.
    if (group->getResources().empty())
    {
        Tovan2::logFault("ShiftPreload: no picture of \"%s\" begins with \"%s\"\n",
                         Tovan2::logName(sectionName).c_str(), Tovan2::logName(prefix).c_str());
        return;
    }
    // The group must be registered first, since queueSection looks it up by name and would refuse
    // it.
    manager.addSection(group);
    queueSection(manager, group->getName());
}

void ShiftPreload::queueSection(Tovan2::ResourceManagerBase& manager, const std::string& name)
{
    if (!manager.getSection(name))
    {
        Tovan2::logFault("ShiftPreload: no section \"%s\" to load ahead\n", Tovan2::logName(name).c_str());
        return;
    }
    manager.prefetchSection(name);
    m_sections.push_back(name);
}

void ShiftPreload::tick()
{
    // Only the completion queue's own lock: nothing here needs the manager's member mutex.
    if (m_sections.empty())
        return;
    if (Tovan2::ResourceManagerBase* manager = resources())
        manager->completeLoaded();
}
