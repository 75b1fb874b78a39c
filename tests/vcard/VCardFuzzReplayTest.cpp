// The fuzz target's seeds and every input it ever failed on, replayed under the sanitizers.
#include "VCardFuzzOneInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(VCardFuzzInputs, ReplayCleanly) {
    int replayed = 0;
    for (const char* dir : {PB_VCARD_CORPUS_DIR, PB_VCARD_SEEDS_DIR}) {
        for (const auto& file : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(file.path(), std::ios::binary);
            std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
            vcard::VCardFuzzOneInput(data.data(), data.size());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}
