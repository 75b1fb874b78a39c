/*
 * Both character formats get the engine text conversions here: UTF-16 text is reinterpreted as it
 * is, and 8-bit text goes through the platform's ANSI conversion.
 */
#include "store/StoreTexts.h"

#include "platform/TextConversion.h"

namespace pb::store_detail {

template <> std::u16string EngineText<char16_t>(std::wstring_view text) {
    // Copies the characters unchanged.
    return std::u16string(AsU16(text));
}
template <> std::string EngineText<char>(std::wstring_view text) {
    return pb::ToAnsi(text);
}
template <> std::wstring FromEngineText<char16_t>(std::u16string_view text) {
    return std::wstring(AsWide(text));
}
template <> std::wstring FromEngineText<char>(std::string_view text) {
    return pb::FromAnsi(text);
}

} // namespace pb::store_detail
