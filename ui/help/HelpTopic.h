#pragma once
// The one help operation of the program: a topic name put into the help path
// (Application::Current().helpPath) and handed to the shell to open. Every help button and
// the help key call ShowHelpTopic with the topic of their dialog.
#include <string>

// Opens the help page of `topic` (for example L"wi_fax_phonebook"). When the help path is a
// plain http: address and the internet cannot be reached, a warning without owner says so
// instead and nothing is opened. The shell's own outcome is not examined: a missing page is
// the shell's to report.
void ShowHelpTopic(const std::wstring& topic);

namespace HelpTopic {

// The topics that the dialogs pass; each names a page of the installed help
// (Help/<language>/<topic>.html beside the program) and of any help that -h or the registry
// points to.
inline constexpr wchar_t kMainWindow[] = L"wi_fax_phonebook";     // F1, help button 9
inline constexpr wchar_t kNewEntry[] = L"db_new_book_entry";      // entry editor, new entry
inline constexpr wchar_t kEntry[] = L"db_book_entry";             // entry editor, existing entry
inline constexpr wchar_t kNewGroup[] = L"db_new_book_group";      // group editor, new group
inline constexpr wchar_t kGroup[] = L"db_book_group";             // group editor, existing group
inline constexpr wchar_t kAddToGroup[] = L"db_add_to_group";      // group member picker
inline constexpr wchar_t kImportCsv[] = L"db_import_book";        // CSV dialog, import
inline constexpr wchar_t kExportCsv[] = L"db_export_book";        // CSV dialog, export
inline constexpr wchar_t kConvertPhonebook[] = L"db_convert_book"; // old-format conversion prompt
inline constexpr wchar_t kCompanyDirectory[] = L"db_company_directory"; // the company directory's window

// The help path with its first %s replaced by `topic`; every other character stays as it is
// (a %20 of a web address is kept), and a path without %s is its own target.
std::wstring Target(const std::wstring& helpPath, const std::wstring& topic);

// What ShowHelpTopic reaches outside the program. Tests put their own in so that they see the
// targets and choose the internet's answer without starting a browser.
struct Services {
    void (*openTarget)(const std::wstring& target); // the shell's "open"
    bool (*canUserAccessInternet)();
};

// The real shell and NetworkInterfaces::CanUserAccessInternet.
Services DefaultServices();
// Puts `services` in place for every later ShowHelpTopic; answers the ones that were in place.
Services ReplaceServices(const Services& services);

} // namespace HelpTopic
