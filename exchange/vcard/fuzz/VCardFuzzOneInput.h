#pragma once
#include <cstddef>
#include <cstdint>

namespace vcard {
// Runs one fuzz input through the reader and GroupsToCreate; traps when what they give breaks
// a promise of VCard.h, or when the file with LF alone reads otherwise than with CR LF.
int VCardFuzzOneInput(const uint8_t* data, size_t size);
} // namespace vcard
