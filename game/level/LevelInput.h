#pragma once
// The mouse on the level: each input goes first to the level's event, then to the level script's
// callbacks (which fall through to the level's native hooks), then to the controller group of the
// object under the pointer, whose first object answers for the group. It keeps the pointer as the
// last mouse message gave it and moves the selection's hover to the object under it.
#include "engine/core/geometry/Point.h"

#include <functional>

namespace Tovan2
{
class LuaVar;
class MouseMessageData;
} // namespace Tovan2

class LevelLayers;
class LevelPresentation;
class LevelSelection;
class LevelTasks;
class Object;

class LevelInput
{
public:
    // The level's Lua table as it is at the time of asking.
    using ScriptQuery = std::function<Tovan2::LuaVar()>;
    // Whether the hover search may pick an object now.
    using InputGate = std::function<bool()>;

    // The other parts outlive this one.
    LevelInput(const LevelLayers& layers, LevelSelection& selection, const LevelPresentation& presentation,
               const LevelTasks& tasks, ScriptQuery script, InputGate inputEnabled);
    LevelInput(const LevelInput&) = delete;
    LevelInput& operator=(const LevelInput&) = delete;

    // Each answers whether it handled the input; nothing is handled while the game layer is
    // missing or hidden.
    bool onMouseMove(const Tovan2::MouseMessageData* data);
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data);
    bool onMouseLeftUp(const Tovan2::MouseMessageData* data);
    // Only moves the hover: a right click is handled by nobody.
    bool onMouseRightDown(const Tovan2::MouseMessageData* data);

    // The hover search under the pointer as last heard moves the selection's hover.
    void updateHoveredObject();

private:
    // The level's Lua "name" callback with the object (nil for none), by Lua truth.
    bool callLevelCallback(const char* name, Object* object);
    // Reverse draw order search below the game layer for a pointer target.
    Object* findHoverCandidate(float x, float y);
    void rememberPointer(const Tovan2::MouseMessageData* data);
    bool isGameLayerShown() const;

    const LevelLayers& m_layers;
    LevelSelection& m_selection;
    const LevelPresentation& m_presentation;
    const LevelTasks& m_tasks;
    ScriptQuery m_script;
    InputGate m_inputEnabled;
    // The pointer as the last mouse message gave it, in view coordinates.
    Tovan2::Point_t<float> m_pointer;
};
