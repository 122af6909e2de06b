#pragma once
// What a shift will draw, loaded in the background from its start: the pictures its arrivals,
// hero and resident wear and the sections of the cards it ends with, so that nothing waits for a
// decode when a patient of a new look walks in or the results card opens. Nobody waits for these
// sections (they are prefetched): a fade or loading screen is not held by them.
//
// The shift's description lists them under "preload", in the order they are wanted:
//   "cards"                          a whole section
//   "PATIENT_MAN_WALK:characters"    the pictures of a section whose names begin so (the name,
//                                    or the name and "_")
// Each picture entry becomes a section of its own ("characters/PATIENT_MAN_WALK") that shares the
// pictures of its section, so that lookups in the section find them loaded.
#include <string>
#include <vector>

namespace Tovan2
{
class LuaVar;
class ResourceManagerBase;
} // namespace Tovan2

class ShiftPreload
{
public:
    ShiftPreload() = default;
    // What is not loaded yet leaves the loader's queue: the next scene's sections go first.
    ~ShiftPreload();
    ShiftPreload(const ShiftPreload&) = delete;
    ShiftPreload& operator=(const ShiftPreload&) = delete;

    // Queues what the list names, in its order. Wrong entries are logged as data faults and skipped:
    // what they meant to load would wait for a decode on its first use.
    void start(const Tovan2::LuaVar& description);
    // Each frame: textures made of what the loader has decoded, a little a frame (nothing to do
    // costs a lock and a look).
    void tick();

    // The sections queued, in order (picture groups by their own names).
    const std::vector<std::string>& getSections() const { return m_sections; }

    // The section that holds the pictures of `section` whose names begin with `prefix`.
    static std::string pictureSectionName(const std::string& prefix, const std::string& section);

private:
    // The engine's, looked up each time: a level may outlive it at shutdown.
    static Tovan2::ResourceManagerBase* resources();
    void queuePictures(Tovan2::ResourceManagerBase& manager, const std::string& reference);
    void queueSection(Tovan2::ResourceManagerBase& manager, const std::string& name);

    std::vector<std::string> m_sections;
};
