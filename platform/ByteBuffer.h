#pragma once
// A growable run of bytes. Wide texts are appended as their 16-bit code units in the machine's
// order, which is how the file dialogs want their filter lists: each text ended by a zero
// character, the list ended by one more zero character.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ByteBuffer {
public:
    void Append(const void* data, std::size_t size);
    void AppendByte(std::uint8_t byte);
    // The text's code units, without a terminator.
    void AppendWide(std::u16string_view text);
    // The text's code units and a zero character after them.
    void AppendWideString(std::u16string_view text);
    // One zero character (two zero bytes): the end of a list of wide strings.
    void AppendWideZero();

    const std::uint8_t* Data() const { return bytes_.data(); }
    std::size_t Size() const { return bytes_.size(); }
    bool IsEmpty() const { return bytes_.empty(); }
    void Clear() { bytes_.clear(); }

    // The contents seen as 16-bit characters; the storage of std::vector is aligned for them.
    // Valid until the next change of the buffer.
    const char16_t* AsWide() const { return reinterpret_cast<const char16_t*>(bytes_.data()); }

#ifdef _WIN32
    void AppendWide(std::wstring_view text) {
        AppendWide(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
    }
    void AppendWideString(std::wstring_view text) {
        AppendWideString(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
    }
    const wchar_t* AsWideChars() const {
        return reinterpret_cast<const wchar_t*>(bytes_.data());
    }
#endif

private:
    std::vector<std::uint8_t> bytes_;
};
