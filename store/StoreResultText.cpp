#include "store/StoreResultText.h"

#include "engine/include/PhonebookEngine.h"
#include "lang/TextIds.h"

unsigned StoreResultTextId(int resultCode) {
    switch (resultCode) {
    case PB_OK:
        return 0;
    // A read-only open and a file another program writes look the same to the person: the
    // change cannot go in now, and closing the other program (or the file's protection) helps.
    case PB_READ_ONLY:
    case PB_ACCESS_DENIED:
        return TextId::StoreReadOnlyMessage;
    case PB_IO_ERROR:
        return TextId::StoreWriteFailedMessage;
    case PB_BAD_FILE:
        return TextId::StoreDamagedMessage;
    case PB_NOT_FOUND:
        return TextId::StoreRecordGoneMessage;
    default:
        return TextId::StoreFailedMessage;
    }
}

bool StoreReportsResult(int resultCode) {
    return resultCode == PB_DUPLICATE || resultCode == PB_FULL;
}
