#pragma once
// The render task's walk in small, for tests that draw a node tree into a context of their own: the
// node's clip under its parent's transform, its own drawing, then its children under its transform,
// or under its translation for a plain node. Hidden and obsolete nodes are passed over. No colour
// is handed on, as none of the tests' nodes asks for it.

namespace Tovan2
{
class GameNode;
class Graphics;
} // namespace Tovan2

namespace renderscenes
{

void drawNodeTree(Tovan2::GameNode& node, Tovan2::Graphics& graphics);

} // namespace renderscenes
