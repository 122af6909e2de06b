#pragma once
// A font baked into the game's data folder, loaded for the renderer, for the golden frames that show
// text in the game's own lettering.
#include "engine/text/fonts/ResourceFont.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <string>

namespace gametest
{

// The font of the file below data/ (e.g. "fonts/body.xml"); check hasError() before use.
inline std::shared_ptr<Tovan2::ResourceFont> loadDataFont(Tovan2::Renderer* renderer, const std::string& file)
{
    testsupport::CurrentFolder data(testsupport::sourcePath("data"));
    auto font = std::make_shared<Tovan2::ResourceFont>(renderer);
    font->setFile(file);
    font->load(nullptr);
    if (!font->hasError())
        font->complete(nullptr);
    return font;
}

} // namespace gametest
