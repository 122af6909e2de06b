#include "engine/app/data/DataManager.h"

namespace Tovan2
{

DataManager::DataManager(ObjectFactory* objectFactory) : m_objectFactory(objectFactory) {}

DataManager::~DataManager() = default;

} // namespace Tovan2
