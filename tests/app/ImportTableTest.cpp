// The libraries PhoneBook.exe imports are loaded, with everything they import in turn, at every
// start before the first window. Only those the first paint of the main window needs may be
// imported; the others (printing, shell, IP helper, file dialogs) are resolved on first use, and a
// direct call to one of their functions would quietly bring its whole load back to every start.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ProgramProcess.h"

namespace {

// The system's and the C runtime's, the window manager's and the common controls' (the list).
const std::set<std::string> kNeededAtStart = {"advapi32.dll", "comctl32.dll", "gdi32.dll",
                                              "kernel32.dll", "msvcrt.dll",   "user32.dll"};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The names of the libraries the executable file imports at load time; `error` says what was
// wrong with the file when the answer is empty.
std::vector<std::string> ImportedLibraries(const std::wstring& path, std::string& error) {
    std::ifstream file(path.c_str(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto at = [&](size_t offset, size_t size) { return offset + size <= bytes.size(); };
    if (!at(0, sizeof(IMAGE_DOS_HEADER))) {
        error = "no executable file";
        return {};
    }
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, bytes.data(), sizeof dos);
    IMAGE_NT_HEADERS64 nt;
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || !at(static_cast<size_t>(dos.e_lfanew), sizeof nt)) {
        error = "no executable header";
        return {};
    }
    std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
    if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        error = "not a 64-bit executable";
        return {};
    }
    // Addresses in the import directory are those of the loaded image: find their place in the
    // file through the section that holds them.
    std::vector<IMAGE_SECTION_HEADER> sections(nt.FileHeader.NumberOfSections);
    const size_t sectionTable = static_cast<size_t>(dos.e_lfanew) +
                                offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                                nt.FileHeader.SizeOfOptionalHeader;
    if (!at(sectionTable, sections.size() * sizeof(IMAGE_SECTION_HEADER))) {
        error = "section table cut short";
        return {};
    }
    std::memcpy(sections.data(), bytes.data() + sectionTable, sections.size() * sizeof(IMAGE_SECTION_HEADER));
    const auto fileOffset = [&](DWORD address) -> size_t {
        for (const IMAGE_SECTION_HEADER& section : sections)
            if (address >= section.VirtualAddress && address < section.VirtualAddress + section.SizeOfRawData)
                return address - section.VirtualAddress + section.PointerToRawData;
        return bytes.size();
    };

    std::vector<std::string> names;
    const IMAGE_DATA_DIRECTORY& imports = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (size_t offset = fileOffset(imports.VirtualAddress);; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        IMAGE_IMPORT_DESCRIPTOR descriptor;
        if (!at(offset, sizeof descriptor)) {
            error = "import directory cut short";
            return {};
        }
        std::memcpy(&descriptor, bytes.data() + offset, sizeof descriptor);
        if (descriptor.Name == 0)
            break;
        const size_t name = fileOffset(descriptor.Name);
        if (!at(name, 1)) {
            error = "an import's name lies outside the file";
            return {};
        }
        names.push_back(
            Lower(std::string(bytes.data() + name, strnlen(bytes.data() + name, bytes.size() - name))));
    }
    return names;
}

TEST(StartupImports, OnlyWhatTheFirstPaintNeeds) {
    std::string error;
    const std::vector<std::string> imported =
        ImportedLibraries(testing_support::TestFolder() + L"PhoneBook.exe", error);
    ASSERT_FALSE(imported.empty()) << error;
    for (const std::string& library : imported)
        EXPECT_TRUE(kNeededAtStart.count(library) == 1)
            << library << " is imported: resolve its functions on first use (platform/SystemLibrary.h)";
}

} // namespace
