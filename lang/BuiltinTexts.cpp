#include "lang/BuiltinTexts.h"

#include <algorithm>
#include <array>

namespace pb {
namespace {

struct Row {
    unsigned id;
    const char16_t* text;
};

// The .inc holds plain UTF-8 literals; u"" in front makes each a UTF-16 literal.
#define PB_TEXT(id, text) Row{id, u"" text},
constexpr Row kUnsorted[] = {
#include "lang/en-US/Texts.inc"
};
#undef PB_TEXT

constexpr auto kRows = [] {
    std::array<Row, std::size(kUnsorted)> rows{};
    std::copy(std::begin(kUnsorted), std::end(kUnsorted), rows.begin());
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
    return rows;
}();

constexpr auto kIds = [] {
    std::array<unsigned, kRows.size()> ids{};
    for (std::size_t i = 0; i < kRows.size(); ++i)
        ids[i] = kRows[i].id;
    return ids;
}();

// A repeated id would make one of its texts unreachable.
static_assert(std::adjacent_find(kIds.begin(), kIds.end()) == kIds.end(),
              "an id appears twice in en-US/Texts.inc");

} // namespace

const char16_t* FindBuiltinText(unsigned id) {
    auto it =
        std::lower_bound(kRows.begin(), kRows.end(), id, [](const Row& r, unsigned v) { return r.id < v; });
    return it != kRows.end() && it->id == id ? it->text : nullptr;
}

std::span<const unsigned> AllTextIds() {
    return kIds;
}

} // namespace pb
