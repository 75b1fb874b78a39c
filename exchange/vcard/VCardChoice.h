#pragma once
// Which of several properties gives a field (a card's fax numbers, its e-mail addresses).
#include "exchange/vcard/VCardContentLine.h"

#include <climits>
#include <cstddef>
#include <vector>

namespace vcard {

constexpr int kNotPreferred = INT_MAX;

// How strongly a property is preferred, lower first: PREF=n (4.0) gives n; TYPE=pref (3.0) and a
// bare PREF (2.1) give 1; a property that says nothing is kNotPreferred.
int PreferenceOf(const VCardContentLine& line);

// What decides when no candidate is preferred.
enum class Fallback {
    FirstWork, // the first typed WORK, else the first: a fax program's numbers are at work
    First,
};

// The index of the one to take: the most preferred (the first of equals); when none is
// preferred, as `fallback` says. `candidates` is not empty.
size_t ChooseAmong(const std::vector<const VCardContentLine*>& candidates, Fallback fallback);

} // namespace vcard
