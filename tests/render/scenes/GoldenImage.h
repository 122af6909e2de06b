#pragma once
// Comparing a rendered frame with its reference, <folder>/<name>.png under the source tree
// (tests/render/golden/ unless a folder is named). With LARKSPUR_UPDATE_GOLDEN=1 in the environment
// the frame is written as the new reference instead (look at it before committing it).
#include <string>

#include "tests/render/scenes/PngFile.h"

namespace renderscenes
{

struct GoldenTolerance
{
    // The largest difference of a channel that still counts as equal.
    int channel = 0;
    // How many pixels may differ by more.
    int outliers = 0;
};

// Where the reference of that name lies, in tests/render/golden/ or in the folder given relative to
// the source tree.
std::string goldenPath(const std::string& name);
std::string goldenPath(const std::string& folder, const std::string& name);
bool isUpdatingGolden();

// Where a frame that failed its check is kept: <build>/golden-failures/<folder>/<name>.png, out of
// the source tree.
std::string goldenFailurePath(const std::string& folder, const std::string& name);

// Empty when the frame matches its reference (or was written as the new one); otherwise what
// differs: a missing reference, a size mismatch, or the count of differing pixels with the first one
// and its values. The frame got is then written to goldenFailurePath, and the text names both files.
// Alpha is compared only when `alpha` is set.
std::string checkGolden(const std::string& name, const PixelImage& frame, const GoldenTolerance& tolerance,
                        bool alpha = false);
// The same against the reference in the folder, exact unless a tolerance is given.
std::string checkGoldenFile(const std::string& folder, const std::string& name, const PixelImage& frame,
                            const GoldenTolerance& tolerance = {}, bool alpha = false);

// The largest channel difference and the count of pixels beyond the tolerance's channel bound.
struct ImageDifference
{
    int maxChannel = 0;
    int pixelsBeyond = 0;
    int firstX = -1;
    int firstY = -1;
};
ImageDifference compareImages(const PixelImage& a, const PixelImage& b, int channelTolerance, bool alpha);

} // namespace renderscenes
