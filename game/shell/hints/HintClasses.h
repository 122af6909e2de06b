#pragma once
// The hint manager in the class registry.
namespace Tovan2
{
class ObjectFactory;
} // namespace Tovan2

void registerHintClasses(Tovan2::ObjectFactory& factory);
