#include "toolkit/PixelScaling.h"

#include <algorithm>
#include <cstddef>

namespace {

// What one new pixel along an axis covers of the old ones: old pixel `from` onwards, each with its
// share. Measured in 1/newSize of an old pixel, the shares of one new pixel add up to oldSize.
struct Span {
    int from = 0;
    std::vector<int64_t> shares;
};

std::vector<Span> SpansOf(int oldSize, int newSize) {
    std::vector<Span> spans(static_cast<size_t>(newSize));
    for (int n = 0; n < newSize; ++n) {
        const int64_t begin = int64_t{n} * oldSize, end = int64_t{n + 1} * oldSize;
        Span& span = spans[static_cast<size_t>(n)];
        span.from = static_cast<int>(begin / newSize);
        for (int64_t o = span.from; o * newSize < end; ++o)
            span.shares.push_back(std::min((o + 1) * newSize, end) - std::max(o * newSize, begin));
    }
    return spans;
}

} // namespace

Pixels ScalePixels(const Pixels& source, int width, int height, uint32_t transparent) {
    Pixels out;
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0 ||
        source.values.size() != static_cast<size_t>(source.width) * static_cast<size_t>(source.height))
        return out;
    out.width = width;
    out.height = height;
    out.values.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const std::vector<Span> columns = SpansOf(source.width, width);
    const std::vector<Span> rows = SpansOf(source.height, height);
    const int64_t whole = int64_t{source.width} * source.height; // the shares of one new pixel

    for (int y = 0; y < height; ++y) {
        const Span& row = rows[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Span& column = columns[static_cast<size_t>(x)];
            int64_t opaque = 0, red = 0, green = 0, blue = 0;
            for (size_t j = 0; j < row.shares.size(); ++j) {
                const size_t line = static_cast<size_t>(row.from) + j;
                for (size_t i = 0; i < column.shares.size(); ++i) {
                    const uint32_t value = source.values[line * static_cast<size_t>(source.width) +
                                                         static_cast<size_t>(column.from) + i] &
                                           0xFFFFFF;
                    if (value == transparent)
                        continue;
                    const int64_t share = row.shares[j] * column.shares[i];
                    opaque += share;
                    red += share * ((value >> 16) & 0xFF);
                    green += share * ((value >> 8) & 0xFF);
                    blue += share * (value & 0xFF);
                }
            }
            uint32_t pixel = transparent;
            if (2 * opaque >= whole) {
                pixel = static_cast<uint32_t>((red + opaque / 2) / opaque) << 16 |
                        static_cast<uint32_t>((green + opaque / 2) / opaque) << 8 |
                        static_cast<uint32_t>((blue + opaque / 2) / opaque);
                // A mean that happens to be the transparent colour would punch a hole: one step of
                // blue away from it nobody sees.
                if (pixel == transparent)
                    pixel ^= 1;
            }
            out.values[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = pixel;
        }
    }
    return out;
}
