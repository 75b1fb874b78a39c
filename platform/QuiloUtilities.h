#pragma once
// Checks on user input that the editors share.

#include <string>
#include <string_view>

namespace QuiloUtilities {

// True for an acceptable e-mail address: exactly one '@'; a non-empty local part that neither
// begins nor ends with a dot and holds no two dots in a row; a domain of at least two non-empty
// dot-separated labels, none beginning or ending with '-'; no blank, control character or any of
// ( ) < > , ; : " [ ] \ anywhere. Letters beyond ASCII are accepted (international addresses).
// The editor only warns on false, so the check stays on the side of accepting.
bool IsEmailAddressValid(std::u16string_view text);

#ifdef _WIN32
inline bool IsEmailAddressValid(const std::wstring& text) {
    return IsEmailAddressValid(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}
#endif

} // namespace QuiloUtilities
