#pragma once
// The definitions of the game's objects, read from the definition files the manifest lists. Only
// what the application needs of it exists so far: its creation over the object factory.
namespace Tovan2
{

class ObjectFactory;

class DataManager
{
public:
    // The factory may be null.
    explicit DataManager(ObjectFactory* objectFactory);
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;
    virtual ~DataManager();

    ObjectFactory* getObjectFactory() const { return m_objectFactory; }

private:
    ObjectFactory* m_objectFactory; // not owned
};

} // namespace Tovan2
