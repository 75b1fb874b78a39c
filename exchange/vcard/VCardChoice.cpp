/*
 * Ranks a card's candidate properties by PREF or TYPE=pref and picks the index of the one to use.
 * ChooseAmong asks PreferenceOf about each candidate, then falls back on a WORK type or on the
 * first.
 */
#include "exchange/vcard/VCardChoice.h"

#include <algorithm>

namespace vcard {
namespace {

constexpr int kFirstPreference = 1;
// PREF runs from 1 to 100; larger numbers are read as no more than this, without overflow.
constexpr int kLeastPreference = 1000;

} // namespace

int PreferenceOf(const VCardContentLine& line) {
    int preference = kNotPreferred;
    for (const VCardParameter& p : line.parameters) {
        if (p.name != "PREF")
            continue;
        for (const std::string& v : p.values) {
            int n = 0;
            // Digits are read only while n is under 1000, so "PREF=12345" stops at 1234 and is
            // then held to 1000, with no overflow.
            for (size_t i = 0; i < v.size() && v[i] >= '0' && v[i] <= '9' && n < kLeastPreference; ++i)
                n = n * 10 + (v[i] - '0');
            // PREF=yes and the like still say "preferred".
            preference = std::min(preference, n > 0 ? std::min(n, kLeastPreference) : kFirstPreference);
        }
    }
    // TYPE=pref, and the bare 2.1 PREF that ParameterOf files under TYPE, outrank any PREF number.
    if (line.Has("TYPE", "PREF"))
        preference = kFirstPreference;
    return preference;
}

size_t ChooseAmong(const std::vector<const VCardContentLine*>& candidates, Fallback fallback) {
    size_t best = 0;
    int bestPreference = kNotPreferred;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int preference = PreferenceOf(*candidates[i]);
        // Strictly less, so the first of equal preferences stays chosen.
        if (preference < bestPreference) {
            best = i;
            bestPreference = preference;
        }
    }
    if (bestPreference != kNotPreferred || fallback == Fallback::First)
        return best;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i]->Has("TYPE", "WORK"))
            return i;
    }
    return 0;
}

} // namespace vcard
