#pragma once
// The fixture of the tests that open every window of the program from its real template, in
// English and in the mirrored Hebrew twin: the group dialogs' model and UI driver, the language
// of the parameter loaded, the main window started as the program starts it, and modal dialogs run
// with a step acting in them. Header only: each test links the windows it opens.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "tests/editors/GroupDialogsFixture.h"
#include "tests/support/RecordingMainWindow.h"
#include "ui/Application.h"

namespace testing_support {

// A language of the program's texts: its folder of the text libraries and its reading direction.
struct Language {
    const wchar_t* folder;
    bool rightToLeft;
};

// English and the mirrored Hebrew: instantiate with ::testing::ValuesIn(kBothLanguages).
inline constexpr Language kBothLanguages[] = {{L"en-US", false}, {L"he-IL", true}};

inline std::string LanguageName(const ::testing::TestParamInfo<Language>& info) {
    return info.param.rightToLeft ? "RightToLeft" : "LeftToRight";
}

// The texts of `language` for the rest of the process (English is built in and needs no library).
inline bool UseLanguage(const Language& language) {
    return !language.rightToLeft ||
           TextResourceLoader::Initialize(store_test::ExeFolder() + L"Quilo\\Language Data\\V5.0\\" +
                                              language.folder + L"\\qztxtOL.dll",
                                          false);
}

class ProgramDialogsTest : public group_test::GroupDialogsTest, public ::testing::WithParamInterface<Language> {
protected:
    explicit ProgramDialogsTest(const wchar_t* applicationName) {
        Application::Current().applicationName = applicationName;
        EXPECT_TRUE(UseLanguage(GetParam()));
        EXPECT_EQ(TextResourceLoader::IsRightToLeftLanguage(), GetParam().rightToLeft);
    }
    ~ProgramDialogsTest() override { store_test::UseEnglishTexts(); }

    static bool RightToLeft() { return GetParam().rightToLeft; }

    // The main window on the last phonebook made (path), with the first row selected as a click
    // does; `readOnly` as the fax driver starts it. Left hidden: the UI driver would take a shown
    // one for a dialog to answer.
    std::unique_ptr<RecordingMainWindow> StartMain(bool readOnly) {
        auto main = std::make_unique<RecordingMainWindow>();
        main->phonebookPath = path;
        main->openReadOnly = readOnly;
        main->rightToLeft = RightToLeft();
        HWND window =
            main->Create(GetModuleHandleW(nullptr), RightToLeft() ? IDD_MAIN_RTL : IDD_MAIN, host.Window());
        EXPECT_NE(window, nullptr);
        if (!window)
            return main;
        HWND list = GetDlgItem(window, IDC_ENTRY_LIST);
        ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        NMHDR click{list, IDC_ENTRY_LIST, static_cast<UINT>(NM_CLICK)};
        SendMessageW(window, WM_NOTIFY, IDC_ENTRY_LIST, reinterpret_cast<LPARAM>(&click));
        return main;
    }

    // "Other" (the last choice) in both delimiter lists of the CSV dialog, as a person picks it:
    // each custom delimiter's edit shows after its list.
    static void ShowCustomDelimiterEdits(HWND csvDialog) {
        for (int listId : {IDC_CSV_RECORD_DELIMITER, IDC_CSV_FIELD_DELIMITER}) {
            HWND list = GetDlgItem(csvDialog, listId);
            SendMessageW(list, CB_SETCURSEL, SendMessageW(list, CB_GETCOUNT, 0, 0) - 1, 0);
            SendMessageW(csvDialog, WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        }
    }

    // Runs a modal dialog through `run` with `step` acting in it once it is up; cancelled
    // afterwards unless the step closed it.
    INT_PTR RunModal(const std::function<INT_PTR()>& run, const std::function<void(HWND)>& step) {
        driver.ThenAct(step);
        return run();
    }
};

} // namespace testing_support
