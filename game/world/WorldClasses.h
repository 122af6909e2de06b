#pragma once
// The ward world's classes for the object factory, each with its Lua class.
namespace Tovan2
{
class ObjectFactory;
}

void registerWorldClasses(Tovan2::ObjectFactory& factory);
