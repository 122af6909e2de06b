#pragma once
// The level layer's classes for the object factory: "Level", "CareLevel", "View" and the event bar
// "EventBar", each with its Lua class.
namespace Tovan2
{
class ObjectFactory;
}

void registerLevelClasses(Tovan2::ObjectFactory& factory);
