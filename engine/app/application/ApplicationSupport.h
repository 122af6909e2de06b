#pragma once
// Helpers shared by the application's source files.

namespace Tovan2
{

// Stores the object in an owning field and deletes the old one. The field already holds the new
// object while the old one is destroyed, so the old one's destructor never sees itself there.
template <typename T> void replaceOwned(T*& field, T* object)
{
    if (object == field)
        return;
    T* old = field;
    field = object;
    delete old;
}

// Empties an owning field, then deletes what it held.
template <typename T> void destroyOwned(T*& field)
{
    replaceOwned(field, static_cast<T*>(nullptr));
}

} // namespace Tovan2
