#pragma once
// Animation descriptions are modifiers, which live above the core; the application installs the
// scene library's parser here so that every node can turn a description into modifiers.
#include <memory>

namespace Tovan2
{

class AnimTree;
class GameNode;
class LuaVar;
class Modifier;

using NodeAnimationParser = void (*)(GameNode& node, std::shared_ptr<Modifier>& out, AnimTree* tree,
                                     const LuaVar& description, int durationMs);

void setNodeAnimationParser(NodeAnimationParser parser);
NodeAnimationParser getNodeAnimationParser();

} // namespace Tovan2
