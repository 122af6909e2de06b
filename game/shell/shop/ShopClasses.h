#pragma once
// The shop's dialogs in the class registry (the shop itself has no factory name: the level's shop
// builder makes it).
namespace Tovan2
{
class ObjectFactory;
} // namespace Tovan2

void registerShopClasses(Tovan2::ObjectFactory& factory);
