#pragma once
// A polyline of level positions that a character walks, first point first. Its user owns it by
// value; the path finder fills it with cell corners, and smoothing cuts and rounds its corners.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/object/BaseObject.h"

class iLevelServices;
class PathFinder;
struct PathSettings;
class Target;

class Path : public Tovan2::BaseObject, public Tovan2::ROVodiru<Tovan2::Point_t<float>>
{
public:
    Path() = default;
    Path(Path&&) = default;
    Path& operator=(Path&&) = default;

    // Empties the path; its storage stays for the next search.
    void clear() { erase(begin(), end()); }

    // The path between the grid nodes of two targets over the level's grid, its first point the
    // exact position of from and its last that of to. False, with the path empty, when there is no
    // level or grid, a target is not valid or outside the grid, or no way leads from one to the other.
    static bool calculate(Path& path, PathFinder& finder, iLevelServices* level, const Target& from,
                          const Target& to);

    // Straightens the path, then slants and rounds it as the scripts' "pathSettings" ask.
    static void smooth(Path& path);
    static void smooth(Path& path, const PathSettings& settings);
};
