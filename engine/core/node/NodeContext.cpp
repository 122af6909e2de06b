/*
 * Holds the process-wide context as a plain pointer that nothing here deletes.
 */
#include "engine/core/node/NodeContext.h"

namespace Tovan2
{

namespace
{
iNodeContext* g_nodeContext = nullptr;
}

iNodeContext* getNodeContext()
{
    return g_nodeContext;
}

void setNodeContext(iNodeContext* context)
{
    g_nodeContext = context;
}

} // namespace Tovan2
