#pragma once
// Registers the shell's effect and counter classes with the object factory.
namespace Tovan2
{
class ObjectFactory;
}

void registerShellEffectClasses(Tovan2::ObjectFactory& factory);
