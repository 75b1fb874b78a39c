/*
 * Turns the compiled-in text of an id into a wide string; empty when the build has no texts or the
 * id has none.
 */
#include "platform/BuiltinTextLookup.h"

#ifdef PB_HAVE_BUILTIN_TEXTS
#include "lang/BuiltinTexts.h"
#endif

namespace pb {

std::wstring BuiltinTextW(unsigned id) {
#ifdef PB_HAVE_BUILTIN_TEXTS
    if (const char16_t* text = FindBuiltinText(id))
        return std::wstring(reinterpret_cast<const wchar_t*>(text));
#else
    (void)id;
#endif
    return {};
}

} // namespace pb
