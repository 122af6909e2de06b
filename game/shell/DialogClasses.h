#pragma once
// The game's dialogs, its scenes and the speech balloon in the class registry.
namespace Tovan2
{
class ObjectFactory;
} // namespace Tovan2

// The registered name of the engine's fade-through-black scene transition.
inline constexpr const char* FADE_BLACK_TRANSITION = "FadeBlackTransition";

void registerDialogClasses(Tovan2::ObjectFactory& factory);
