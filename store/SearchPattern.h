#pragma once
// The search pieces of one format, in the shape the engine's FindFirstOrNext2 reads: an array
// of SharedPtr, each 8 bytes and pointing at its own 16-byte control block from the pool; a
// block's first member points at a piece buffer of 32 characters. The array ends with an
// element whose block holds no piece. The engine gets the address of the first element.

#include "engine/include/PhonebookEngine.h"
#include "store/SharedPtr.h"
#include "text/Cut.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

template <class Char> class SearchPattern {
public:
    // A zero-filled piece buffer: at most 31 characters and a terminator.
    struct Piece {
        Char text[PB_PATTERN_PIECE_CHARS];
    };

    // The engine steps through the array 8 bytes at a time, so an element must be exactly the
    // pointer to its block.
    static_assert(sizeof(SharedPtr<Piece>) == sizeof(void*));
    static_assert(std::is_standard_layout_v<SharedPtr<Piece>>);

    SearchPattern() { Clear(); }

    // No piece, only the terminator.
    void Clear() {
        elements_.clear();
        elements_.emplace_back(nullptr, false);
    }
    // Appends a piece, cut to 31 units between two characters, in front of the terminator.
    void Append(std::basic_string_view<Char> text) {
        auto* piece = new Piece{};
        constexpr std::size_t max = PB_PATTERN_PIECE_CHARS - 1;
        std::size_t n;
        if constexpr (sizeof(Char) == 1)
            n = text::WholeLength(std::string_view(text.data(), text.size()), max, text::SystemCodePage());
        else
            n = text::WholeLength(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), max);
        for (std::size_t i = 0; i < n; ++i)
            piece->text[i] = text[i];
        elements_.insert(elements_.end() - 1, SharedPtr<Piece>(piece));
    }

    std::size_t PieceCount() const { return elements_.size() - 1; }
    std::basic_string<Char> PieceText(std::size_t index) const { return elements_[index]->text; }
    const SharedPtr<Piece>& PiecePointer(std::size_t index) const { return elements_[index]; }
    // The address of the first element (a piece, or the terminator when there is none).
    const void* EngineArgument() const { return elements_.data(); }

private:
    std::vector<SharedPtr<Piece>> elements_; // the pieces in order, then the null-payload element
};
