// libFuzzer entry point (build with -DPB_FUZZ=ON, clang; see exchange/csv/README.md).
#include "CsvFuzzOneInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return csv::CsvFuzzOneInput(data, size);
}
