#pragma once
// The patients' care classes for the object factory, each with its Lua class.
namespace Tovan2
{
class ObjectFactory;
}

void registerCareClasses(Tovan2::ObjectFactory& factory);
