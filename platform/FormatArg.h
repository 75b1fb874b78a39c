#pragma once
// One argument of SafeFormat: a text or a number, remembered with its kind so that the
// formatter can check it against the conversion a translator wrote instead of trusting it.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace pb {

class FormatArg {
public:
    enum class Kind { Text, Signed, Unsigned };

    // A null pointer is taken as an empty text, never dereferenced.
    FormatArg(const char16_t* text)
        : kind_(Kind::Text), text_(text ? std::u16string_view(text) : std::u16string_view()) {}
    FormatArg(std::u16string_view text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const std::u16string& text) : kind_(Kind::Text), text_(text) {}

    // Any integer type (int, unsigned, long, DWORD, size_t, int64_t...), but not characters or bool,
    // which would otherwise silently turn into numbers.
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
             !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> &&
             !std::is_same_v<T, wchar_t>) FormatArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = static_cast<std::int64_t>(value);
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = static_cast<std::uint64_t>(value);
        }
    }

#ifdef _WIN32
    // wchar_t is 16-bit UTF-16 on Windows, so a wide text is viewed in place.
    FormatArg(const wchar_t* text)
        : kind_(Kind::Text),
          text_(text ? std::u16string_view(reinterpret_cast<const char16_t*>(text)) : std::u16string_view()) {
    }
    FormatArg(std::wstring_view text)
        : kind_(Kind::Text), text_(reinterpret_cast<const char16_t*>(text.data()), text.size()) {}
    FormatArg(const std::wstring& text) : FormatArg(std::wstring_view(text)) {}
#endif

    Kind GetKind() const {
        return kind_;
    }
    std::u16string_view Text() const {
        return text_;
    }
    std::int64_t SignedValue() const {
        return signed_;
    }
    std::uint64_t UnsignedValue() const {
        return unsigned_;
    }

private:
    Kind kind_ = Kind::Text;
    std::u16string_view text_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
};

} // namespace pb
