/*
 * Decides whether a rendered frame matches its stored PNG and puts any mismatch into words.
 * checkGolden only supplies the default folder; checkGoldenFile either writes the frame as the new
 * reference, or reads the reference, compares the sizes and then has compareImages count the
 * differing pixels. An empty string means success all the way through. The failures of a
 * comparison end in keepFailedFrame, which saves the frame in the build folder and adds both paths
 * to the message.
 */
#include "tests/render/scenes/GoldenImage.h"
#include "tests/support/SourceFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace renderscenes
{

namespace
{
const char* const kRenderFolder = "tests/render/golden";

// Keeps the frame that failed beside the reference's name in the build folder, so that the two can
// be looked at side by side; the text to append to the failure.
std::string keepFailedFrame(const std::string& folder, const std::string& name, const std::string& reference,
                            const PixelImage& frame, bool alpha)
{
    const std::string kept = goldenFailurePath(folder, name);
    std::error_code code;
    // With an error code the call does not throw. Its return value is also false when the folder
    // already exists, so code is what gets tested.
    std::filesystem::create_directories(std::filesystem::path(kept).parent_path(), code);
    std::string error;
    if (code || !writePng(kept, frame, alpha, error))
        return "\n  reference " + reference + "\n  the frame got could not be kept at " + kept + ": " +
               (code ? code.message() : error);
    return "\n  reference " + reference + "\n  frame got  " + kept;
}
} // namespace

std::string goldenFailurePath(const std::string& folder, const std::string& name)
{
    return std::string(LARKSPUR_BUILD_DIR) + "/golden-failures/" + folder + "/" + name + ".png";
}

std::string goldenPath(const std::string& name)
{
    return goldenPath(kRenderFolder, name);
}

std::string goldenPath(const std::string& folder, const std::string& name)
{
    return testsupport::sourcePath(folder + "/" + name + ".png");
}

bool isUpdatingGolden()
{
    // Only the exact text 1 turns updating on; unset, empty or "true" leaves the comparison in
    // force.
    const char* update = std::getenv("LARKSPUR_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

// Walks only the area both images share, so the caller has to compare the sizes first.
ImageDifference compareImages(const PixelImage& a, const PixelImage& b, int channelTolerance, bool alpha)
{
    ImageDifference difference;
    // Shifts 0, 8 and 16 are blue, green and red; the fourth, 24, is alpha.
    const int shifts = alpha ? 4 : 3;
    for (int y = 0; y < a.height && y < b.height; ++y)
    {
        for (int x = 0; x < a.width && x < b.width; ++x)
        {
            const uint32_t pa = a.at(x, y), pb = b.at(x, y);
            int worst = 0;
            for (int c = 0; c < shifts; ++c)
            {
                const int va = int((pa >> (8 * c)) & 0xFF), vb = int((pb >> (8 * c)) & 0xFF);
                // A pixel is judged by its worst channel and counted once: 0xFF102030 against
                // 0xFF132031 differs by 3 in red and 1 in blue, so worst is 3.
                worst = std::max(worst, std::abs(va - vb));
            }
            difference.maxChannel = std::max(difference.maxChannel, worst);
            if (worst > channelTolerance)
            {
                // Rows are walked from the top and each from the left, so the first hit is the
                // topmost one, then the leftmost.
                if (difference.pixelsBeyond++ == 0)
                {
                    difference.firstX = x;
                    difference.firstY = y;
                }
            }
        }
    }
    return difference;
}

std::string checkGolden(const std::string& name, const PixelImage& frame, const GoldenTolerance& tolerance,
                        bool alpha)
{
    return checkGoldenFile(kRenderFolder, name, frame, tolerance, alpha);
}

std::string checkGoldenFile(const std::string& folder, const std::string& name, const PixelImage& frame,
                            const GoldenTolerance& tolerance, bool alpha)
{
    const std::string path = goldenPath(folder, name);
    std::string error;
    // Returns before any reference is read, so this also works when none exists yet.
    if (isUpdatingGolden())
        return writePng(path, frame, alpha, error) ? std::string() : "cannot write " + path + ": " + error;
    PixelImage reference;
    if (!readPng(path, reference, error))
        return "cannot read " + path + ": " + error + " (LARKSPUR_UPDATE_GOLDEN=1 writes it)" +
               keepFailedFrame(folder, name, path, frame, alpha);
    if (reference.width != frame.width || reference.height != frame.height)
        return "size " + std::to_string(frame.width) + "x" + std::to_string(frame.height) + ", reference " +
               std::to_string(reference.width) + "x" + std::to_string(reference.height) +
               keepFailedFrame(folder, name, path, frame, alpha);
    const ImageDifference difference = compareImages(frame, reference, tolerance.channel, alpha);
    // Past this test, with outliers not negative, at least one pixel was counted, so firstX and
    // firstY are no longer -1 and can be used as indices below.
    if (difference.pixelsBeyond <= tolerance.outliers)
        return std::string();
    // Holds only numbers and fixed words, which fit in 200 characters; the paths can be of any
    // length and are appended as strings.
    char text[200];
    std::snprintf(text, sizeof(text),
                  "%d pixels differ by more than %d (largest %d); first at (%d, %d): %08X, reference %08X",
                  difference.pixelsBeyond, tolerance.channel, difference.maxChannel, difference.firstX,
                  difference.firstY, frame.at(difference.firstX, difference.firstY),
                  reference.at(difference.firstX, difference.firstY));
    return text + keepFailedFrame(folder, name, path, frame, alpha);
}

} // namespace renderscenes
