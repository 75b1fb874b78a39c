// libFuzzer entry point (build with -DPB_FUZZ=ON, clang; see exchange/vcard/README.md).
#include "VCardFuzzOneInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vcard::VCardFuzzOneInput(data, size);
}
