#pragma once
// The live objects of a class that stand under a layer, in the tree's depth-first order: what a
// walk of the layer's whole subtree would find, at the cost of the class's own objects (a walk
// passes over obsolete nodes with their subtrees, and so does this).
#include "engine/core/containers/LiveInstances.h"
#include "engine/core/node/GameNode.h"
#include "game/care/stations/WorkStation.h"

#include <algorithm>
#include <vector>

// Whether the node is below the layer with no obsolete node between them (itself included, the
// layer not); false without a layer.
inline bool standsUnder(const Tovan2::GameNode* node, const Tovan2::GameNode* layer)
{
    if (!layer)
        return false;
    for (const Tovan2::GameNode* up = node; up && up != layer; up = up->getParent())
        if (up->isObsolete() || !up->getParent())
            return false;
    return node && node != layer;
}

// Whether the node is shown below the layer: below it, with no hidden or obsolete node between
// them (itself included, the layer not).
inline bool shownUnder(const Tovan2::GameNode* node, const Tovan2::GameNode* layer)
{
    if (!standsUnder(node, layer))
        return false;
    for (const Tovan2::GameNode* up = node; up != layer; up = up->getParent())
        if (!up->isVisible())
            return false;
    return true;
}

// The objects of T under the layer that the filter takes, in tree order.
template <class T, class Filter>
std::vector<T*> collectUnder(const Tovan2::GameNode* layer, const Filter& take)
{
    std::vector<T*> found;
    Tovan2::LiveInstances<T>::forEach(
        [&](T* object)
        {
            if (standsUnder(object, layer) && take(object))
                found.push_back(object);
        });
    std::sort(found.begin(), found.end(),
              [](const T* a, const T* b) { return Tovan2::isBeforeInTree(a, b); });
    return found;
}

// The work stations that stand in the layer itself and run (not suspended), in the layer's order.
inline std::vector<WorkStation*> runningWorkStationsIn(const Tovan2::GameNode* layer)
{
    std::vector<WorkStation*> running;
    for (Station* station :
         collectUnder<Station>(layer, [layer](const Station* station)
                               { return station->getParent() == layer && !station->isSuspended(); }))
        if (auto* work = dynamic_cast<WorkStation*>(station))
            running.push_back(work);
    return running;
}
