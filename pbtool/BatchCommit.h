#pragma once
#include "engine/core/EngineCore.h"
#include "engine/core/FileIo.h"

#include <cstdint>

namespace pbengine {

// Commits the batch open on `key`; true when its changes are in the file. A commit answered
// with a failure has still landed when only its last flush failed (the new header slot was
// written): then the record `probeId`, an id the batch handed out and kept, is in the file,
// as nothing but this commit can have put it there (pbtool holds the only write access).
// Without such an id (0) a failed commit counts as not landed.
bool CommitBatchLanded(EngineCore& core, FileIo& io, uint64_t key, uint16_t probeId);

} // namespace pbengine
