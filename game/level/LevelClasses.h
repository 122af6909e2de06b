#pragma once
// The level layer's classes for the object factory: "Level" and "View", each with its Lua class.
namespace Tovan2
{
class ObjectFactory;
}

void registerLevelClasses(Tovan2::ObjectFactory& factory);
