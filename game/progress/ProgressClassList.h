#pragma once
// The classes of this library as a list of names and factory makers, for a caller that keeps its
// own order of registration.
namespace Tovan2
{
class FactoryList;
} // namespace Tovan2

const Tovan2::FactoryList& progressFactoryList();
