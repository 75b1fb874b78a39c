#pragma once
// The 11 calls of each table, and the beginning of a batch, over the portable core: record
// and header layouts, text conversion, the search pattern. The Windows DLL wraps these around
// a file handle; native tests and the fuzz target call them around a MemoryFile.
#include "text/Cut.h"
#include "EngineCore.h"
#include "PhonebookEngine.h"

#include <cstring>
#include <string>

namespace pbengine {

struct WideTable {
    using Header = WPBHEADER;
    using Entry = WPBE;
    using Char = char16_t;
    static constexpr uint16_t kMagic = PB_MAGIC_NEW;
};
struct NarrowTable {
    using Header = PBHEADER;
    using Entry = PBE;
    using Char = char;
    static constexpr uint16_t kMagic = PB_MAGIC_OLD;
};

// Engine-owned bytes of a header (inside reserved1): a marker and the open mode, so that a
// change through a read-only open is refused before it reaches the file.
constexpr uint8_t kHeaderMarker = 0xE7;

template <class Table> class EngineApi {
public:
    using Header = typename Table::Header;
    using Entry = typename Table::Entry;
    using Char = typename Table::Char;

    // Fills the header after the platform opened (and EngineCore::Open validated) the file.
    static void FillHeader(Header* h, Format format, int64_t fileValue, bool readOnly) {
        std::memset(h, 0, sizeof *h);
        h->magic = Table::kMagic;
        h->fieldCount = PB_FIELD_COUNT;
        h->file = static_cast<decltype(h->file)>(fileValue);
        h->isNewFormat = format == Format::New ? 1 : 0;
        h->reserved1[0] = kHeaderMarker;
        h->reserved1[1] = readOnly ? 1 : 0;
    }
    static bool Writable(const Header* h) { return h->reserved1[0] == kHeaderMarker && h->reserved1[1] == 0; }

    static int FindNext(EngineCore& core, FileIo& io, uint64_t key, Entry* rec, const void* pattern,
                        uint16_t* position, int* done) {
        if (done)
            *done = 1;
        if (!rec || !position)
            return 0;
        const bool continuing = *position != PB_POSITION_FIRST;
        uint32_t pos = continuing ? *position : 0;
        PatternMatcher matcher(ReadPattern(core, pattern));
        bool atEnd = true;
        const bool hit = core.FindNext(
            io, key, matcher, continuing, pos, atEnd,
            [&](const Record& found, pbengine::Format format) { Fill(core, rec, found, format); });
        *position = static_cast<uint16_t>(pos);
        if (done)
            *done = atEnd ? 1 : 0;
        return hit ? 1 : 0;
    }

    static int Add(EngineCore& core, FileIo& io, uint64_t key, const Header* h, Entry* rec) {
        if (!rec)
            return PB_ERROR;
        if (!Writable(h))
            return PB_READ_ONLY;
        uint16_t id = 0;
        const int rc = core.Add(io, key, FromEntry(core, rec, FileFormat(h)), id);
        if (rc == PB_OK) {
            rec->id = id;
            rec->memberCount = 0;
        }
        return rc;
    }

    static int Modify(EngineCore& core, FileIo& io, uint64_t key, const Header* h, uint16_t id,
                      const Entry* rec) {
        if (!rec)
            return PB_ERROR;
        if (!Writable(h))
            return PB_READ_ONLY;
        return core.Modify(io, key, id, FromEntry(core, rec, FileFormat(h)));
    }

    // A batch through this header (PhonebookEngine.h, "Batches"). Only a read-write open may
    // begin one; commit and abandon need none of the header, as no batch exists without a begin.
    static int BeginBatch(EngineCore& core, FileIo& io, uint64_t key, const Header* h) {
        if (!Writable(h))
            return PB_READ_ONLY;
        return core.BeginBatch(io, key);
    }

    static int Get(EngineCore& core, FileIo& io, uint64_t key, const Header* h, Entry* rec, const Char* name,
                   const Char* fax, uint16_t id) {
        if (!rec)
            return PB_ERROR;
        Record found;
        pbengine::Format format = FileFormat(h);
        int rc;
        if (id != PB_ID_BY_NAME) {
            rc = core.GetById(io, key, id, found, format);
        } else {
            auto cut = [&](const Char* s, size_t max) {
                auto u = ToUnits(core, ReadText(s, 1024), format);
                if (format == pbengine::Format::New)
                    u.resize(text::WholeLength(u, max));
                else if (u.size() > max)
                    u.resize(text::WholeLength(std::string(u.begin(), u.begin() + max + 1), max, core.codec()));
                return u;
            };
            rc = core.GetByNameAndFax(io, key, cut(name, kNameMax), cut(fax, kFaxMax), found, format);
        }
        if (rc == PB_OK)
            Fill(core, rec, found, format);
        return rc;
    }

private:
    // The format the header says the file has (texts are converted for it).
    static pbengine::Format FileFormat(const Header* h) { return h->isNewFormat ? Format::New : Format::Old; }

    // Characters up to the terminator, at most `capacity` of them (a buffer may lack one).
    static std::basic_string<Char> ReadText(const Char* s, size_t capacity) {
        std::basic_string<Char> out;
        if (!s)
            return out;
        for (size_t i = 0; i < capacity && s[i] != 0; ++i)
            out.push_back(s[i]);
        return out;
    }

    static std::u16string ToUnits(EngineCore& core, const std::basic_string<Char>& text,
                                  pbengine::Format format) {
        if constexpr (sizeof(Char) == 2)
            return core.FromWide(text, format);
        else
            return core.FromNarrow(text, format);
    }

    static std::basic_string<Char> FromUnits(EngineCore& core, const std::u16string& units,
                                             pbengine::Format format) {
        if constexpr (sizeof(Char) == 2)
            return core.ToWide(units, format);
        else
            return core.ToNarrow(units, format);
    }

    // Whole characters only: a text converted for the other table may not fit its buffer.
    static void WriteText(EngineCore& core, Char* out, size_t capacity, const std::basic_string<Char>& text) {
        size_t n;
        if constexpr (sizeof(Char) == 2)
            n = text::WholeLength(std::u16string_view(text), capacity - 1);
        else
            n = text::WholeLength(std::string_view(text), capacity - 1, core.codec());
        std::memcpy(out, text.data(), n * sizeof(Char));
        std::memset(out + n, 0, (capacity - n) * sizeof(Char));
    }

    // A file text into a buffer; without a copy when the table and the file agree.
    static void WriteUnits(EngineCore& core, Char* out, size_t capacity, const std::u16string& units,
                           pbengine::Format format) {
        const bool direct = (sizeof(Char) == 2) == (format == pbengine::Format::New);
        if (!direct) {
            WriteText(core, out, capacity, FromUnits(core, units, format));
            return;
        }
        const size_t n = std::min(units.size(), capacity - 1);
        for (size_t i = 0; i < n; ++i)
            out[i] = static_cast<Char>(units[i]);
        std::memset(out + n, 0, (capacity - n) * sizeof(Char));
    }

    static Record FromEntry(EngineCore& core, const Entry* rec, pbengine::Format format) {
        Record r;
        r.kind = rec->kind;
        r.text[kName] = ToUnits(core, ReadText(rec->name, PB_NAME_CHARS), format);
        r.text[kFax] = ToUnits(core, ReadText(rec->fax, PB_FAX_CHARS), format);
        if (rec->fields) {
            const int map[][2] = {{kOrganization, PB_FIELD_ORGANIZATION},
                                  {kMailbox, PB_FIELD_MAILBOX},
                                  {kPhone, PB_FIELD_PHONE},
                                  {kEmail, PB_FIELD_EMAIL}};
            for (const auto& m : map)
                r.text[m[0]] = ToUnits(core, ReadText(rec->fields[m[1]], PB_FIELD_BUFFER_CHARS), format);
        }
        return r; // EngineCore cuts each text to its width
    }

    static void Fill(EngineCore& core, Entry* rec, const Record& r, pbengine::Format format) {
        rec->id = r.id;
        rec->kind = r.kind;
        rec->memberCount = static_cast<uint16_t>(r.members.size());
        WriteUnits(core, rec->name, PB_NAME_CHARS, r.text[kName], format);
        WriteUnits(core, rec->fax, PB_FAX_CHARS, r.text[kFax], format);
        if (rec->fields) {
            const int map[][2] = {{kOrganization, PB_FIELD_ORGANIZATION},
                                  {kMailbox, PB_FIELD_MAILBOX},
                                  {kPhone, PB_FIELD_PHONE},
                                  {kEmail, PB_FIELD_EMAIL}};
            for (const auto& m : map)
                if (rec->fields[m[1]])
                    WriteUnits(core, rec->fields[m[1]], PB_FIELD_BUFFER_CHARS, r.text[m[0]], format);
            if (rec->fields[1])
                WriteText(core, rec->fields[1], PB_FIELD_BUFFER_CHARS, {});
        }
        if (rec->members && !r.members.empty())
            std::memcpy(rec->members, r.members.data(), r.members.size() * sizeof(uint16_t));
    }

    // Pieces from the array of pointers to control blocks, up to the element whose block holds
    // no piece (a null element ends it too); a null pattern gives none.
    static std::vector<std::u16string> ReadPattern(EngineCore& core, const void* pattern) {
        std::vector<std::u16string> pieces;
        if (!pattern)
            return pieces;
        constexpr size_t kMaxPieces = 256; // more than any filter text can make
        for (auto* e = static_cast<const PbPatternElement*>(pattern);
             *e && (*e)->piece && pieces.size() < kMaxPieces; ++e) {
            auto text = ReadText(static_cast<const Char*>((*e)->piece), PB_PATTERN_PIECE_CHARS);
            if constexpr (sizeof(Char) == 2)
                pieces.push_back(text);
            else
                pieces.push_back(core.codec().Widen(text));
        }
        return pieces;
    }
};

} // namespace pbengine
