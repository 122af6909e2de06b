#pragma once
// Score texts that pop up letter by letter over the ward, float for a while and remove themselves,
// kept inside the window (10 px from the sides, 60 px from the top).
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Color.h"

#include <memory>
#include <string>

namespace Tovan2
{
class GameNode;
class Image;
class LabelLetters;
} // namespace Tovan2

// A white text centred on (x, y) in the parent's space, removed 3 s after it appears. Without a
// parent it is built and animated but shown nowhere, and lives only as long as the caller holds
// the result. Null when the font is missing, there is no current scene to animate it in, or as
// many floaters as the scripts' bound live (LuaMadeBounds, reported).
Tovan2::SmartPtr<Tovan2::LabelLetters> showScoreFloater(const std::string& text, float x, float y,
                                                        Tovan2::GameNode* parent);
// An icon with the text in the colour right of it, appearing after the delay. Without a parent,
// an icon or a current scene nothing is made (a floater no node holds would be shown nowhere, one
// no scene animates would never show nor go), nor past the scripts' bound on floaters.
void showScoreFloater(const std::shared_ptr<Tovan2::Image>& icon, const std::string& text, float x, float y,
                      Tovan2::GameNode* parent, const Tovan2::Color& textColor, int delayMs);
