/*
 * Tests OperatingSystem's file check and its single-module loader, plus the failure cases of
 * Printer::CreateHandle. An OperatingSystem holds at most one module: GetProcedure looks exports
 * up in it, a failed LoadModule leaves no module at all, and UnloadModule or the destructor
 * releases it. With its second argument true, LoadModule maps the file as data, so the process
 * does not register it and no export can be found.
 */
#include "platform/OperatingSystem.h"
#include "platform/Printer.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(OperatingSystem, FileExistsOnlyForFiles) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_TRUE(OperatingSystem::FileExists(self));
    // The folder exists but is not a file, so FileExists has to tell directories apart.
    EXPECT_FALSE(OperatingSystem::FileExists(TestProgramFolder()));
    EXPECT_FALSE(OperatingSystem::FileExists(TestProgramFolder() + L"no-such-file.qpb"));
    EXPECT_FALSE(OperatingSystem::FileExists(L""));
}

TEST(OperatingSystem, LoadsAndUnloadsOneModule) {
    OperatingSystem os;
    // Before any LoadModule there is no module to search, so a lookup gives null instead of
    // searching the process.
    EXPECT_EQ(os.GetProcedure("GetTickCount"), nullptr);
    ASSERT_NE(os.LoadModule(L"kernel32.dll", false), nullptr);
    // Comparing with the system's own address for the export shows GetProcedure returns the real
    // entry point.
    EXPECT_EQ(os.GetProcedure("GetTickCount"),
              GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount"));
    EXPECT_EQ(os.GetProcedure("NoSuchExport"), nullptr);
    os.UnloadModule();
    EXPECT_EQ(os.GetModule(), nullptr);
    EXPECT_EQ(os.GetProcedure("GetTickCount"), nullptr);
}

TEST(OperatingSystem, AFailedLoadLeavesNoModule) {
    OperatingSystem os;
    ASSERT_NE(os.LoadModule(L"kernel32.dll", false), nullptr);
    EXPECT_EQ(os.LoadModule(TestProgramFolder() + L"no-such-module.dll", false), nullptr);
    EXPECT_EQ(os.GetModule(), nullptr);
    EXPECT_EQ(os.GetProcedure("GetTickCount"), nullptr);
}

// A system DLL that this process has not loaded yet, so that loading and unloading it shows.
const wchar_t* NotYetLoadedSystemDll() {
    // The first candidate without a module handle is one this process has not loaded, so
    // GetModuleHandleW can later show whether the test's load and unload took place; null means
    // all are loaded.
    for (const wchar_t* name : {L"msacm32.dll", L"wldap32.dll", L"hid.dll", L"mapi32.dll", L"dciman32.dll"})
        if (GetModuleHandleW(name) == nullptr)
            return name;
    return nullptr;
}

// The engine is unloaded when its owner goes: the module's reference must really be released.
TEST(OperatingSystem, DestructorUnloadsTheModule) {
    const wchar_t* name = NotYetLoadedSystemDll();
    if (name == nullptr)
        GTEST_SKIP() << "every candidate DLL is already loaded";
    {
        OperatingSystem os;
        ASSERT_NE(os.LoadModule(name, false), nullptr);
        EXPECT_NE(GetModuleHandleW(name), nullptr);
    }
    // The destroyed object held the only reference, so the module must be gone from the process.
    EXPECT_EQ(GetModuleHandleW(name), nullptr);
}

TEST(OperatingSystem, ResourceDataModulesRunNoCode) {
    const wchar_t* name = NotYetLoadedSystemDll();
    if (name == nullptr)
        GTEST_SKIP() << "every candidate DLL is already loaded";
    OperatingSystem os;
    ASSERT_NE(os.LoadModule(name, true), nullptr);
    // Mapped as data, the module is not registered as loaded, and not even an entry point can be
    // looked up.
    EXPECT_EQ(GetModuleHandleW(name), nullptr); // mapped as data, not as a loaded module
    EXPECT_EQ(os.GetProcedure("DllMain"), nullptr);
    EXPECT_EQ(os.GetProcedure("DllGetVersion"), nullptr);
}

TEST(Printer, UnknownOrEmptyNameGivesNoHandle) {
    Printer printer;
    EXPECT_FALSE(printer.CreateHandle(L"No Such Printer 7f3a"));
    EXPECT_EQ(printer.GetPrinterHandle(false), nullptr);
    EXPECT_FALSE(printer.CreateHandle(L""));
    EXPECT_EQ(printer.GetPrinterHandle(false), nullptr);
}

} // namespace
