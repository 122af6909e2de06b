#pragma once
// What the input flags mean to the input handler: once per frame it meets the listeners of the game
// tree in drawing order (parents before children, children first to last) and gathers the ones that
// receive input, front-most first.
#include "engine/scene/input/InputListenerList.h"

namespace Tovan2
{

class InputListenerCollector
{
public:
    // Starts a frame's walk, forgetting the listeners of the last one.
    void begin();
    // A listener met in drawing order. A modal one takes the input away from everything gathered
    // before it (each is told onInputLost); a listener whose own input is on is gathered (moved to the
    // end when it already was). Answers whether the walk goes on into the node's descendants.
    bool visit(iInputListener& listener);
    // Ends the walk: reverses the list, so the front-most listener comes first. Listeners that the
    // caller appended after the walk are reversed with the rest and so come before the tree's.
    InputListenerList& finish();

    InputListenerList& listeners() { return m_listeners; }

private:
    InputListenerList m_listeners;
};

} // namespace Tovan2
