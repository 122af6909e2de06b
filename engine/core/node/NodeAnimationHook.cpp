/*
 * Keeps one process-wide parser pointer, null until installed; a later call replaces the earlier
 * one.
 */
#include "engine/core/node/NodeAnimationHook.h"

namespace Tovan2
{

namespace
{
NodeAnimationParser g_parser = nullptr;
}

void setNodeAnimationParser(NodeAnimationParser parser)
{
    g_parser = parser;
}

NodeAnimationParser getNodeAnimationParser()
{
    return g_parser;
}

} // namespace Tovan2
