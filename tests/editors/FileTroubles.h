#pragma once
// What can happen to an open phonebook behind an editor's back, made to happen with the real
// engine, for the editors' tests of store failures.
#include <windows.h>

#include <gtest/gtest.h>

#include "store/PhonebookDB.h"

namespace editors_test {

// Another program opens the phonebook for writing while an editor is up. The program keeps its
// phonebook open all session, so the test reopens the store to let the other writer in; the
// store then has the read-only open that a second writer leaves, and every change through it
// is refused.
inline void HandToAnotherWriter(PhonebookDB& store, PhonebookDB& other) {
    const std::wstring path = store.path;
    store.Close();
    other.isNewFormat = 1;
    ASSERT_TRUE(other.Open(path, 0, false));
    ASSERT_EQ(other.readOnly, 0);
    store.isNewFormat = 1;
    ASSERT_TRUE(store.Open(path, 0, false));
    ASSERT_EQ(store.readOnly, 1);
}

// A failing disk: both header slots of the open (new-format) phonebook lose their checksums
// (engine/FORMAT.md), written through the store's own handle.
inline void DamageUnderTheStore(PhonebookDB& store) {
    HANDLE file = reinterpret_cast<HANDLE>(WPbHeaderHandle(store.WideHeader()));
    const char zeros[8] = {};
    for (DWORD slot : {0u, 64u}) {
        OVERLAPPED at{};
        at.Offset = slot + 56; // the slot's checksum
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file, zeros, sizeof zeros, &written, &at));
    }
}

} // namespace editors_test
