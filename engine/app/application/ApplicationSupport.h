#pragma once
// Helpers shared by the application's source files.
#include <memory>

namespace Tovan2
{

// Stores the object in an owning field and deletes the old one. The field already holds the new
// object while the old one is destroyed, so the old one's destructor never sees itself there.
template <typename T, typename U> void replaceOwned(std::unique_ptr<T>& field, std::unique_ptr<U> object)
{
    if (object.get() == field.get())
    {
        (void)object.release();
        return;
    }
    field = std::move(object);
}

} // namespace Tovan2
