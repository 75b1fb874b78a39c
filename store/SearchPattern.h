#pragma once
// The search pieces of one format, in the shape the engine's FindFirstOrNext2 reads: an array of
// 16-byte control blocks, each pointing first at a piece buffer of 32 characters, the last one
// pointing at nothing.
//
// Each piece is held by a SharedPtr whose block comes from the shared-pointer pool. The pool
// hands blocks out one at a time, but the engine walks the blocks as one contiguous array, so
// the pattern also keeps a contiguous run of non-owning blocks that point at the same pieces;
// EngineArgument() gives the engine its first block.

#include "engine/include/PhonebookEngine.h"
#include "store/SharedPtr.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

template <class Char> class SearchPattern {
public:
    // A zero-filled piece buffer: at most 31 characters and a terminator.
    struct Piece {
        Char text[PB_PATTERN_PIECE_CHARS];
    };

    SearchPattern() { Clear(); }

    // No piece, only the terminator.
    void Clear() {
        pieces_.clear();
        engineBlocks_.assign(1, PbPatternBlock{});
    }
    // Appends a piece, cut to 31 characters.
    void Append(std::basic_string_view<Char> text) {
        auto* piece = new Piece{};
        const std::size_t n =
            text.size() < PB_PATTERN_PIECE_CHARS - 1 ? text.size() : PB_PATTERN_PIECE_CHARS - 1;
        for (std::size_t i = 0; i < n; ++i)
            piece->text[i] = text[i];
        pieces_.emplace_back(piece);
        engineBlocks_.back().piece = piece;
        engineBlocks_.back().refCount = 1;
        engineBlocks_.push_back(PbPatternBlock{});
    }

    std::size_t PieceCount() const { return pieces_.size(); }
    std::basic_string<Char> PieceText(std::size_t index) const { return pieces_[index]->text; }
    const SharedPtr<Piece>& PiecePointer(std::size_t index) const { return pieces_[index]; }
    // The first of the contiguous blocks, ending with the null-piece block.
    const void* EngineArgument() const { return engineBlocks_.data(); }

private:
    std::vector<SharedPtr<Piece>> pieces_;
    std::vector<PbPatternBlock> engineBlocks_; // views of pieces_, plus the terminator
};
