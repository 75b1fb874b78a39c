#pragma once
// Resizes a picture's pixels smoothly, for a window of a larger (or smaller) scale than the one the
// picture was made for. Each new pixel takes the mean colour of the area of the picture it covers,
// as a good stretch of the system does, but the picture's transparent colour is never mixed in:
// a pixel is either the mean of the opaque colours it covers or transparent, so the edges of a
// shape do not take on a fringe of the transparent green. Portable: it knows pixels, not bitmaps.
#include <cstdint>
#include <vector>

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> values; // row by row from the top, each 0x00RRGGBB
};

// `source` at width x height. A pixel is `transparent` where less than half of what it covers is
// opaque. Integral enlargements repeat each pixel exactly. Empty for an empty source or size.
Pixels ScalePixels(const Pixels& source, int width, int height, uint32_t transparent);
