// libFuzzer entry point (build with -DPB_FUZZ=ON, clang; see engine/README.md).
#include "FuzzOneInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return pbengine::FuzzOneInput(data, size);
}
