/*
 * Pulls quoted option values out of a UTF-16 command line and gathers them into StartupOptions.
 * FindKeyOutsideQuotes finds a key while tracking whether the scan is inside double quotes.
 * GetCommandLineOption then takes the next quoted text after that key and trims it.
 * ReadStartupOptions asks for each key in turn, reading the driver's keys only when -f has a value
 * and -m only when it has none.
 */
#include "app/CommandLine.h"

namespace pb {
namespace {

constexpr char16_t kQuote = u'"';

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Cuts the whitespace IsSpace knows from both ends; empty or all-space text gives an empty string,
// since first meets last.
std::u16string Trimmed(std::u16string_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return std::u16string(text.substr(first, last - first));
}

// Position of the first occurrence of key that is not inside a quoted value.
size_t FindKeyOutsideQuotes(std::u16string_view line, std::u16string_view key) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // Each quote flips the state, so in -f "a -p b" -p "c" the -p inside the first value is
        // passed over and the second one matches.
        if (line[i] == kQuote) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && line.substr(i, key.size()) == key)
            return i;
    }
    return std::u16string_view::npos;
}

} // namespace

std::u16string GetCommandLineOption(std::u16string_view commandLine, std::u16string_view key) {
    if (key.empty())
        return {};
    const size_t at = FindKeyOutsideQuotes(commandLine, key);
    if (at == std::u16string_view::npos)
        return {};
    // Whatever stands between the key and the opening quote is skipped.
    const std::u16string_view rest = commandLine.substr(at + key.size());
    const size_t open = rest.find(kQuote);
    if (open == std::u16string_view::npos)
        return {};
    const std::u16string_view afterOpen = rest.substr(open + 1);
    const size_t close = afterOpen.find(kQuote);
    if (close == std::u16string_view::npos)
        return {};
    // Example: -n "  Fax 1 " gives Fax 1; the text between the two quotes is trimmed, and an empty
    // pair of quotes gives an empty value, which ReadStartupOptions reads as an absent flag.
    return Trimmed(afterOpen.substr(0, close));
}

StartupOptions ReadStartupOptions(std::u16string_view commandLine) {
    StartupOptions options;
    options.phonebookPath = GetCommandLineOption(commandLine, u"-f");
    options.copyTargetPath = GetCommandLineOption(commandLine, u"-p");
    if (!options.phonebookPath.empty()) {
        options.phonebookFixed = !GetCommandLineOption(commandLine, u"-t").empty();
        options.openReadOnly = !GetCommandLineOption(commandLine, u"-^").empty();
        options.printerName = GetCommandLineOption(commandLine, u"-n");
        options.helpPath = GetCommandLineOption(commandLine, u"-h");
    } else {
        options.openPersonal = !GetCommandLineOption(commandLine, u"-m").empty();
    }
    return options;
}

} // namespace pb
