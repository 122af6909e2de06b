#pragma once
// The image of an image resource, looked up by name in the resource manager of the engine context.
#include <memory>
#include <string>

namespace Tovan2
{

class Image;

// In every section, or "name:section"; empty without a resource manager or such an image.
std::shared_ptr<Image> findImageByName(const std::string& name);
// In that section only.
std::shared_ptr<Image> findImageByName(const std::string& name, const std::string& section);

} // namespace Tovan2
