#pragma once
// Data compiled into a program: each resource has a type ("dat", "PNG") and a number, and its bytes
// live in the program's read-only data for the whole run. The build embeds the files
// (cmake/EmbedResources.cmake) and hands the program one bundle over them.
#include <cstddef>
#include <string_view>

namespace platform::resources
{

struct Resource
{
    const char* type = "";
    int id = 0;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

class ResourceBundle
{
public:
    ResourceBundle() = default;
    ResourceBundle(const Resource* resources, std::size_t count) : m_resources(resources), m_count(count) {}

    // The resource of that type and number; nullptr when the program carries none.
    const Resource* find(std::string_view type, int id) const;

private:
    const Resource* m_resources = nullptr;
    std::size_t m_count = 0;
};

} // namespace platform::resources
