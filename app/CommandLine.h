#pragma once
// Reading the options that the fax driver (or a user) puts on the command line.
// Portable: no <windows.h>; the Windows side hands its wide command line over as char16_t.
#include <string>
#include <string_view>

namespace pb {

// The value of one option: a two-character key followed, somewhere later, by a value in
// double quotes. Empty when the key is absent, has no quoted value or the value is
// unterminated. A key counts only outside quoted values, so a path holding "-p" or "-f"
// never hijacks another option.
std::u16string GetCommandLineOption(std::u16string_view commandLine, std::u16string_view key);

struct StartupOptions {
    std::u16string phonebookPath;   // -f
    std::u16string copyTargetPath;  // -p
    bool phonebookFixed = false;    // -t, any non-empty value
    bool openReadOnly = false;      // -^, any non-empty value
    std::u16string printerName;     // -n
    std::u16string helpPath;        // -h, may be blank
    bool openPersonal = false;      // -m, any non-empty value; never together with -f
};

// All options at once. The driver's flags (-t, -^, -n, -h) belong to a phonebook the driver
// names: without a non-empty -f they are not read at all. -m (the person's own phonebook, as the
// Start menu starts the program) is the other way round: a phonebook named by -f wins, so a
// driver's start is never turned into an edit of the personal phonebook.
StartupOptions ReadStartupOptions(std::u16string_view commandLine);

} // namespace pb
