#pragma once
// The game's dialogs, its scenes and the speech balloon in the class registry.
namespace Tovan2
{
class ObjectFactory;
} // namespace Tovan2

void registerDialogClasses(Tovan2::ObjectFactory& factory);
