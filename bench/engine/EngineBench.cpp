// The engine against SQLite doing the same work on the same 1000 records: add (one change
// each, and all in one batch / transaction), enumerate (no pattern, two-piece pattern), get by
// name and fax, modify, remove. Both work on a real
// file. Two durability levels, the same for both sides: "sync" (the engine flushes as it
// always does, SQLite synchronous=FULL) and "nosync" (the engine's flushes are no-ops,
// SQLite synchronous=OFF). See bench/README.md for the command and the ratio table.
#include "EngineApi.h"
#include "text/CodePage.h"
#include "PhonebookFormat.h"
#include "PlatformFiles.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace pbengine;

namespace {

// The fills, walks and count checks all use this number. Modify and Remove address records by ids
// 1 to kRecords, and a fresh SQLite table also numbers its rowids 1 to kRecords.
constexpr int kRecords = 1000;

std::string Dir() {
    // A function-local static, so the folder is created once per process, on the first call.
    static std::string dir = [] {
        auto d = std::filesystem::current_path() / "engine-bench-files";
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

std::u16string Name(int i) {
    // Two of every three records end in " Anders" (i % 3 != 0), and the rest, such as i = 3, end
    // in " Berg". The text is ASCII, so widening it char by char is exact.
    std::string s = "Person " + std::to_string(i) + (i % 3 ? " Anders" : " Berg");
    return std::u16string(s.begin(), s.end());
}
std::u16string Fax(int i) {
    // 100000 + 7i, so i = 2 gives "+49 30 100014". Every i has its own name and fax, so each name
    // and fax pair finds exactly one record.
    std::string s = "+49 30 " + std::to_string(100000 + i * 7);
    return std::u16string(s.begin(), s.end());
}

// A FileIo that can drop flushes (the "nosync" level).
class BenchFile : public FileIo {
public:
    BenchFile(std::unique_ptr<FileIo> io, bool sync) : io_(std::move(io)), sync_(sync) {}
    bool Read(uint64_t o, void* b, size_t n) override { return io_->Read(o, b, n); }
    bool Write(uint64_t o, const void* b, size_t n) override { return io_->Write(o, b, n); }
    // With sync off, this returns success without calling the wrapped file's Flush. Reads, writes
    // and sizes always pass straight through.
    bool Flush() override { return !sync_ || io_->Flush(); }
    bool Size(uint64_t& s) override { return io_->Size(s); }

private:
    std::unique_ptr<FileIo> io_;
    bool sync_;
};

// ---- The engine, through the same calls the DLL makes ----
struct EngineBook {
    text::Windows1252 codec;
    // `codec` is declared before `core`, so it is constructed first. Members are initialized in
    // declaration order, and `core` is built from it.
    EngineCore core{codec};
    OpenedFile file;
    std::unique_ptr<BenchFile> io;
    WPBHEADER header{};
    uint64_t key = 0;

    // Creates the file, wraps its handle, and uses the handle value as the key for every core
    // call. The core is opened before FillHeader, which reads the format that Open filled in.
    explicit EngineBook(bool sync) {
        const std::string dir = Dir();
        const std::u16string path = std::u16string(dir.begin(), dir.end()) + u"/bench.qpb";
        CreatePhonebookFile(path, Format::New, file);
        io = std::make_unique<BenchFile>(FileForHandle(file.handle), sync);
        key = static_cast<uint64_t>(file.handle);
        Format f;
        core.Open(*io, key, f);
        EngineApi<WideTable>::FillHeader(&header, f, file.handle, false);
    }
    // The core forgets the key before the handle it came from is closed.
    ~EngineBook() {
        core.Forget(key);
        CloseFileHandle(file.handle);
    }
    // A record with its own field buffers. `fields` points into `buffers`, and `rec` points at
    // both arrays.
    struct Rec {
        WPBE rec{};
        char16_t buffers[PB_FIELD_COUNT][PB_FIELD_BUFFER_CHARS]{};
        char16_t* fields[PB_FIELD_COUNT];
        uint16_t members[PB_MAX_RECORDS];
        Rec() {
            for (int i = 0; i < PB_FIELD_COUNT; ++i)
                fields[i] = buffers[i];
            rec.fields = fields;
            rec.members = members;
            rec.kind = PB_KIND_ENTRY;
        }
        // Zeroing first leaves a shorter value terminated when it replaces a longer one. The
        // organization goes into the first field buffer.
        void Set(const std::u16string& name, const std::u16string& fax, const std::u16string& org) {
            std::fill(std::begin(rec.name), std::end(rec.name), 0);
            std::fill(std::begin(rec.fax), std::end(rec.fax), 0);
            std::copy(name.begin(), name.end(), rec.name);
            std::copy(fax.begin(), fax.end(), rec.fax);
            std::fill(buffers[0], buffers[0] + PB_FIELD_BUFFER_CHARS, 0);
            std::copy(org.begin(), org.end(), buffers[0]);
        }
    };
    // A fresh Rec per call. The engine's status is returned, but Fill ignores it.
    int Add(int i) {
        Rec r;
        r.Set(Name(i), Fax(i), u"Example Org");
        return EngineApi<WideTable>::Add(core, *io, key, &header, &r.rec);
    }
    void Fill() {
        for (int i = 0; i < kRecords; ++i)
            Add(i);
    }
    // The same adds as one change of the file, as a bulk import makes them.
    bool FillInOneBatch() {
        if (EngineApi<WideTable>::BeginBatch(core, *io, key, &header) != PB_OK)
            return false;
        Fill();
        return core.CommitBatch(*io, key) == PB_OK;
    }
};

// FindNext advances `position` from PB_POSITION_FIRST and sets `done` at the end. Its returns are
// summed, and the enumerate benchmark checks that sum against kRecords.
int Walk(EngineBook& book, const void* pattern) {
    EngineBook::Rec r;
    uint16_t position = PB_POSITION_FIRST;
    int done = 0, n = 0;
    while (!done)
        n += EngineApi<WideTable>::FindNext(book.core, *book.io, book.key, &r.rec, pattern, &position, &done);
    return n;
}

// ---- SQLite: one table, an index on name and fax ----
struct SqlBook {
    sqlite3* db = nullptr;
    // Prepared once in the constructor, then rebound and reset on each use.
    sqlite3_stmt *insert = nullptr, *byKey = nullptr, *update = nullptr, *remove = nullptr, *all = nullptr,
                 *filtered = nullptr;
    explicit SqlBook(bool sync) {
        const std::string path = Dir() + "/bench.sqlite";
        std::remove(path.c_str());
        std::remove((path + "-journal").c_str());
        sqlite3_open(path.c_str(), &db);
        Exec(sync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
        Exec("CREATE TABLE r(id INTEGER PRIMARY KEY, kind INT, name TEXT, fax TEXT, org TEXT, mailbox TEXT,"
             " phone TEXT, email TEXT)");
        Exec("CREATE INDEX r_key ON r(name, fax)");
        // pbmatch takes five UTF-16 arguments. `this` is passed as user data so Match can reach
        // `matcher`.
        sqlite3_create_function(db, "pbmatch", 5, SQLITE_UTF16 | SQLITE_DETERMINISTIC, this, &Match, nullptr,
                                nullptr);
        Prepare("INSERT INTO r(kind,name,fax,org,mailbox,phone,email) VALUES(1,?,?,?,'','','')", &insert);
        Prepare("SELECT id,kind,name,fax,org,mailbox,phone,email FROM r WHERE name=? AND fax=?", &byKey);
        Prepare("UPDATE r SET org=? WHERE id=?", &update);
        Prepare("DELETE FROM r WHERE id=?", &remove);
        Prepare("SELECT id,kind,name,fax,org,mailbox,phone,email FROM r ORDER BY kind, id", &all);
        Prepare(
            "SELECT id,kind,name,fax,org,mailbox,phone,email FROM r WHERE pbmatch(name,org,email,fax,phone)"
            " ORDER BY kind, id",
            &filtered);
    }
    // Every statement is finalized before closing, since SQLite refuses to close a connection with
    // unfinalized statements. Finalizing a null pointer is a no-op.
    ~SqlBook() {
        for (auto* s : {insert, byKey, update, remove, all, filtered})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void Exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    void Prepare(const char* sql, sqlite3_stmt** s) { sqlite3_prepare_v2(db, sql, -1, s, nullptr); }
    static void Bind(sqlite3_stmt* s, int i, const std::u16string& t) {
        // The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the
        // text, which matters because callers pass temporaries such as Name(i).
        sqlite3_bind_text16(s, i, t.data(), static_cast<int>(t.size() * 2), SQLITE_TRANSIENT);
    }
    int Add(int i) {
        Bind(insert, 1, Name(i));
        Bind(insert, 2, Fax(i));
        Bind(insert, 3, u"Example Org");
        int rc = sqlite3_step(insert);
        // The reset lets the same statement run again on the next call.
        sqlite3_reset(insert);
        return rc == SQLITE_DONE ? 0 : 1;
    }
    void Fill() {
        for (int i = 0; i < kRecords; ++i)
            Add(i);
    }
    void FillInOneTransaction() {
        // One transaction, so a single commit covers all the inserts.
        Exec("BEGIN");
        Fill();
        Exec("COMMIT");
    }
    // Reads every column of every row, as the engine fills every field of a record.
    int Rows(sqlite3_stmt* s) {
        int n = 0;
        char16_t sink[64];
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 2; c < 8; ++c) {
                auto* t = static_cast<const char16_t*>(sqlite3_column_text16(s, c));
                int bytes = sqlite3_column_bytes16(s, c);
                if (t)
                    std::copy(t, t + std::min(bytes / 2, 63), sink);
            }
            benchmark::DoNotOptimize(sink);
            ++n;
        }
        sqlite3_reset(s);
        return n;
    }
    // Must be set before `filtered` runs, because Match dereferences it on every row.
    PatternMatcher* matcher = nullptr;
    static void Match(sqlite3_context* ctx, int, sqlite3_value** v) {
        auto* self = static_cast<SqlBook*>(sqlite3_user_data(ctx));
        auto text = [&](int i) {
            auto* t = static_cast<const char16_t*>(sqlite3_value_text16(v[i]));
            // A NULL column becomes an empty string. The byte count over two gives the number of
            // units.
            return t ? std::u16string(t, sqlite3_value_bytes16(v[i]) / 2) : std::u16string();
        };
        // The keys are built in pbmatch's argument order: name, organization, e-mail, fax, phone.
        auto keys = PatternMatcher::MakeKeys(text(0), text(1), text(2), text(3), text(4));
        sqlite3_result_int(ctx, self->matcher->Matches(keys));
    }
};

// The same two pieces the SQLite side gives its PatternMatcher, so both sides filter by the same
// text.
char16_t gPieces[2][PB_PATTERN_PIECE_CHARS] = {u"ber*", u"30*"};
PbPatternBlock gBlocks[3] = {{gPieces[0], 1, 1, {}}, {gPieces[1], 1, 1, {}}, {nullptr, 1, 0, {}}};
PbPatternElement gPattern[3] = {&gBlocks[0], &gBlocks[1], &gBlocks[2]};

// ---- The rows: Engine and Sqlite for each operation; arg 1 = sync, 0 = nosync ----
void Engine_Add1000(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        // Creating and destroying the book run with the clock paused, so only the adds are timed,
        // each time into a new book.
        auto book = std::make_unique<EngineBook>(st.range(0));
        st.ResumeTiming();
        book->Fill();
        st.PauseTiming();
        book.reset();
        st.ResumeTiming();
    }
}
void Sqlite_Add1000(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        auto book = std::make_unique<SqlBook>(st.range(0));
        st.ResumeTiming();
        book->Fill();
        st.PauseTiming();
        book.reset();
        st.ResumeTiming();
    }
}
void Engine_Add1000Batch(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        auto book = std::make_unique<EngineBook>(st.range(0));
        st.ResumeTiming();
        // A failed begin or commit marks the run as an error instead of timing a partial fill.
        if (!book->FillInOneBatch())
            st.SkipWithError("batch failed");
        st.PauseTiming();
        book.reset();
        st.ResumeTiming();
    }
}
void Sqlite_Add1000Batch(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        auto book = std::make_unique<SqlBook>(st.range(0));
        st.ResumeTiming();
        book->FillInOneTransaction();
        st.PauseTiming();
        book.reset();
        st.ResumeTiming();
    }
}
void Engine_EnumerateAll(benchmark::State& st) {
    EngineBook book(st.range(0));
    // Filled once. Every iteration then walks the same 1000 records.
    book.Fill();
    for (auto _ : st)
        if (Walk(book, nullptr) != kRecords)
            st.SkipWithError("wrong count");
}
void Sqlite_EnumerateAll(benchmark::State& st) {
    SqlBook book(st.range(0));
    book.Fill();
    for (auto _ : st)
        if (book.Rows(book.all) != kRecords)
            st.SkipWithError("wrong count");
}
void Engine_EnumeratePattern(benchmark::State& st) {
    EngineBook book(st.range(0));
    book.Fill();
    int n = 0;
    for (auto _ : st)
        n = Walk(book, gPattern);
    // The counter holds the last walk's match count, so the engine's and SQLite's results can be
    // compared.
    st.counters["matches"] = n;
}
void Sqlite_EnumeratePattern(benchmark::State& st) {
    SqlBook book(st.range(0));
    book.Fill();
    // The matcher lives on the stack through the loop, and `book` only holds a pointer to it.
    PatternMatcher matcher({u"ber*", u"30*"});
    book.matcher = &matcher;
    int n = 0;
    for (auto _ : st)
        n = book.Rows(book.filtered);
    st.counters["matches"] = n;
}
void Engine_Get1000ByNameAndFax(benchmark::State& st) {
    EngineBook book(st.range(0));
    book.Fill();
    EngineBook::Rec r;
    for (auto _ : st)
        for (int i = 0; i < kRecords; ++i)
            if (EngineApi<WideTable>::Get(book.core, *book.io, book.key, &book.header, &r.rec,
                                          Name(i).c_str(), Fax(i).c_str(), PB_ID_BY_NAME) != PB_OK)
                st.SkipWithError("not found");
}
void Sqlite_Get1000ByNameAndFax(benchmark::State& st) {
    SqlBook book(st.range(0));
    book.Fill();
    for (auto _ : st)
        for (int i = 0; i < kRecords; ++i) {
            SqlBook::Bind(book.byKey, 1, Name(i));
            SqlBook::Bind(book.byKey, 2, Fax(i));
            // Rows also resets the statement. Exactly one row is expected, since each name and fax
            // pair is unique.
            if (book.Rows(book.byKey) != 1)
                st.SkipWithError("not found");
        }
}
void Engine_Modify1000(benchmark::State& st) {
    EngineBook book(st.range(0));
    book.Fill();
    EngineBook::Rec r;
    int round = 0;
    for (auto _ : st) {
        ++round;
        for (int i = 0; i < kRecords; ++i) {
            // The letter changes with each round: round 1 writes "Org b", round 26 writes "Org a".
            // The engine rewrites name and fax as well, while SQLite updates only the
            // organization.
            r.Set(Name(i), Fax(i), u"Org " + std::u16string(1, char16_t(u'a' + round % 26)));
            EngineApi<WideTable>::Modify(book.core, *book.io, book.key, &book.header, uint16_t(i + 1),
                                         &r.rec);
        }
    }
}
void Sqlite_Modify1000(benchmark::State& st) {
    SqlBook book(st.range(0));
    book.Fill();
    int round = 0;
    for (auto _ : st) {
        ++round;
        for (int i = 0; i < kRecords; ++i) {
            SqlBook::Bind(book.update, 1, u"Org " + std::u16string(1, char16_t(u'a' + round % 26)));
            sqlite3_bind_int(book.update, 2, i + 1);
            sqlite3_step(book.update);
            sqlite3_reset(book.update);
        }
    }
}
void Engine_Remove1000(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        // Removal empties the book, so each iteration refills a new one with the clock paused.
        auto book = std::make_unique<EngineBook>(st.range(0));
        book->Fill();
        st.ResumeTiming();
        for (int i = 0; i < kRecords; ++i)
            book->core.Remove(*book->io, book->key, uint16_t(i + 1));
        st.PauseTiming();
        book.reset();
        st.ResumeTiming();
    }
}
void Sqlite_Remove1000(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        auto book = std::make_unique<SqlBook>(st.range(0));
        book->Fill();
        // The filling above is excluded from the time, so only the 1000 deletes are measured.
        st.ResumeTiming();
        for (int i = 0; i < kRecords; ++i) {
            sqlite3_bind_int(book->remove, 1, i + 1);
            sqlite3_step(book->remove);
            sqlite3_reset(book->remove);
        }
        st.PauseTiming();
        book.reset();
        st.ResumeTiming();
    }
}

// Registers a function twice, with sync = 0 and sync = 1, timed in microseconds on the wall clock
// so that waits for flushes count.
#define PB_ROW(f) BENCHMARK(f)->ArgName("sync")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime()
// Exactly three iterations for this row instead of a count the library picks. For the modify rows,
// that means rounds 1 to 3.
PB_ROW(Engine_Add1000)->Iterations(3);
PB_ROW(Sqlite_Add1000)->Iterations(3);
PB_ROW(Engine_Add1000Batch);
PB_ROW(Sqlite_Add1000Batch);
PB_ROW(Engine_EnumerateAll);
PB_ROW(Sqlite_EnumerateAll);
PB_ROW(Engine_EnumeratePattern);
PB_ROW(Sqlite_EnumeratePattern);
PB_ROW(Engine_Get1000ByNameAndFax);
PB_ROW(Sqlite_Get1000ByNameAndFax);
PB_ROW(Engine_Modify1000)->Iterations(3);
PB_ROW(Sqlite_Modify1000)->Iterations(3);
PB_ROW(Engine_Remove1000)->Iterations(3);
PB_ROW(Sqlite_Remove1000)->Iterations(3);

} // namespace

// The benchmark library's main runs every registered row.
BENCHMARK_MAIN();
