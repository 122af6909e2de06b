#pragma once
// How paths are smoothed, as the scripts' global table "pathSettings" says: a missing table or key
// reads false or 0.
namespace Tovan2
{
class LuaVar;
}

struct PathSettings
{
    // Replace staircases by diagonals.
    bool doSlanting = false;
    // A diagonal must stay within this distance along its shorter axis.
    float maxAxisDelta = 0.0f;
    // How far a dropped point may lie from the diagonal that replaces it.
    float maxPointDelta = 0.0f;
    // The largest ratio of a diagonal's shorter axis to its longer one.
    float maxSlope = 0.0f;
    // Replace corners by arcs.
    bool doRounding = false;
    // The largest radius of a corner's arc.
    float roundingRadius = 0.0f;
    // The angle between two points of an arc, in radians.
    float anglePerArcPoint = 0.0f;

    // Booleans by Lua truth; numbers as Lua converts them (numeric strings count), anything else 0.
    static PathSettings fromLua(const Tovan2::LuaVar& table);
    // The global "pathSettings" of the engine's Lua state, read afresh.
    static PathSettings fromScripts();
};
