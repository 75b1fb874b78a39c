// The 8-bit page of builds without Windows: Windows-1252, the page old-format phonebooks and
// spreadsheet CSV files of Western Windows systems are written in (not Latin-1, which lacks "€"
// and the typographic quotes).
#include "text/CodePage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace text {

const CodePage& SystemCodePage() {
    static const Windows1252 windows1252;
    static const bool checked = [] {
        const char* asked = std::getenv("PB_CODEPAGE");
        if (asked && *asked && std::strcmp(asked, "1252") != 0)
            std::fprintf(stderr, "PB_CODEPAGE=%s is not a code page of this build; using 1252\n", asked);
        return true;
    }();
    (void)checked;
    return windows1252;
}

} // namespace text
