#include "pbtool/BatchCommit.h"

#include "engine/include/PhonebookEngine.h"

namespace pbengine {

bool CommitBatchLanded(EngineCore& core, FileIo& io, uint64_t key, uint16_t probeId) {
    if (core.CommitBatch(io, key) == PB_OK)
        return true;
    // The engine has dropped its copy and reads the file afresh: it shows what landed.
    Record record;
    Format format;
    return probeId != 0 && core.GetById(io, key, probeId, record, format) == PB_OK;
}

} // namespace pbengine
