#pragma once
// One entry of a score table. Entries are created through the object factory from the nodes of the
// high-score file and store themselves back into a node; the engine defines no concrete entry.
#include "engine/core/object/BaseObject.h"

namespace Tovan2
{

class PropertyNode;

class HighScoreEntry : public BaseObject
{
public:
    ~HighScoreEntry() override = default;

    // Fills the nameless node that the table adds for this entry.
    virtual void saveToProperties(PropertyNode& node) const = 0;
};

} // namespace Tovan2
