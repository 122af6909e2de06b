#pragma once
// One display mode of one adapter as the Direct3D back end compares them, and the choice of the
// best mode for a wanted size. Modes are sorted into aspect classes by the ratio of their longer
// to their shorter side, so that a 4:3 game prefers 4:3 modes and a wide desktop keeps wide ones.
#include "engine/core/containers/ROVodiru.h"

namespace Tovan2
{

struct DisplayModeD3D
{
    static constexpr int FORMAT_NONE = -1;
    static constexpr int ASPECT_CLASS_NONE = 255;

    int width = 0;
    int height = 0;
    // The device's pixel format number; FORMAT_NONE when any will do.
    int format = FORMAT_NONE;
    bool portrait = false;
    int adapter = -1;
    int aspectClass = ASPECT_CLASS_NONE;

    DisplayModeD3D() = default;
    // Portrait and aspect class follow from the size.
    DisplayModeD3D(int width, int height, int format, int adapter);

    bool operator==(const DisplayModeD3D& other) const
    {
        return width == other.width && height == other.height && format == other.format &&
               portrait == other.portrait && adapter == other.adapter && aspectClass == other.aspectClass;
    }
};

// 0 up to 3:2, 1 up to 1.65 (16:10), 2 up to 1.9 (16:9), ASPECT_CLASS_NONE beyond and for a size
// with a side of 0 or less.
int getAspectClass(int width, int height);

// Lists the mode unless one of the same width, height and format is listed already.
void addDisplayMode(ROVodiru<DisplayModeD3D>& modes, const DisplayModeD3D& mode);

// The index of the mode that serves the wanted one best: the wanted adapter first; with a target
// (the adapter's current mode) only modes of its format, orientation and aspect class, preferring
// the wanted size (4:3 games on 4:3 desktops) and then the target's own size; then the wanted
// orientation, modes that hold the wanted size, modes within the target and closest to its aspect,
// and the least excess. Ties keep the earlier mode. -1 when no mode passes.
int chooseDisplayMode(const ROVodiru<DisplayModeD3D>& modes, const DisplayModeD3D& wanted,
                      const DisplayModeD3D* target);

} // namespace Tovan2
