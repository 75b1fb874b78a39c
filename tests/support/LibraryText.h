#pragma once
// Texts straight from a built text library, read without the program's own loader, so that a
// test can compare what the program shows with what the library holds.
#include <string>

namespace testing_support {

// The text `id` of the library at `path`; "<no library ...>" when it cannot be loaded, empty
// when it has no such text.
std::wstring LibraryText(const std::wstring& path, unsigned id);

// The text `id` of the language library installed beside the test, e.g. language "he-IL".
std::wstring LanguageText(const std::wstring& language, unsigned id);

} // namespace testing_support
