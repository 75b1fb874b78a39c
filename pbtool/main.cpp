// pbtool: the phonebook engine's command-line tool (see engine/README.md).
#include "pbtool/PhonebookTool.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
// On Windows the arguments arrive as UTF-16 and are converted to UTF-8 before the tool sees them.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // This relies on wchar_t being 16 bits on Windows.
        std::u16string w(reinterpret_cast<const char16_t*>(argv[i]));
        args.push_back(pbengine::ToUtf8(w));
    }
    return pbengine::RunPhonebookTool(args, std::cin, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
    // Elsewhere the arguments are passed on unchanged, without the program name.
    std::vector<std::string> args(argv + 1, argv + argc);
    return pbengine::RunPhonebookTool(args, std::cin, std::cout, std::cerr);
}
#endif
