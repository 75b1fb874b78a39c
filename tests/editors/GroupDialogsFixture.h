#pragma once
// The fixture of the group editor's and the member picker's tests: a hidden stand-in for the
// main window's list, bound to a model over phonebooks that the real engine writes in the test;
// the editor runs modally from the program's own templates and the UI driver plays a person's
// part in it and in every dialog it opens.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "resources/ResourceIds.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/TestDialog.h"
#include "tests/support/UiDriver.h"
#include "ui/editors/CPhonebookGroupDlg.h"

namespace group_test {

using Names = std::vector<std::wstring>;
using store_test::Text;
using testing_support::SeenDialog;
using testing_support::UiDriver;

constexpr int kMainList = 1045;

struct Group {
    std::wstring name;
    Names members;
};

inline std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

inline std::wstring TextOf(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(std::max(0, GetWindowTextW(control, text.data(), length + 1))));
    return text;
}

inline bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}
inline bool Visible(HWND dialog, int id) {
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

// The column-0 texts of a list view of a dialog, top to bottom.
inline Names Rows(HWND dialog, int listId) {
    HWND list = GetDlgItem(dialog, listId);
    Names rows;
    for (int row = 0; row < ListView_GetItemCount(list); ++row) {
        wchar_t text[260] = {};
        ListView_GetItemText(list, row, 0, text, 260);
        rows.push_back(text);
    }
    return rows;
}

// Selects exactly the rows with these names, as clicks with Ctrl held would.
inline void SelectRows(HWND dialog, int listId, const Names& names) {
    HWND list = GetDlgItem(dialog, listId);
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    const Names rows = Rows(dialog, listId);
    for (const auto& name : names) {
        const auto at = std::find(rows.begin(), rows.end(), name);
        ASSERT_NE(at, rows.end()) << "no row " << Utf8(name);
        ListView_SetItemState(list, static_cast<int>(at - rows.begin()), LVIS_SELECTED, LVIS_SELECTED);
    }
}

// A double click on the list, as the list reports it to its dialog.
inline void DoubleClick(HWND dialog, int listId) {
    NMITEMACTIVATE click{};
    click.hdr = {GetDlgItem(dialog, listId), static_cast<UINT_PTR>(listId), static_cast<UINT>(NM_DBLCLK)};
    click.iItem = ListView_GetNextItem(GetDlgItem(dialog, listId), -1, LVNI_SELECTED);
    SendMessageW(dialog, WM_NOTIFY, listId, reinterpret_cast<LPARAM>(&click));
}

// A click on a button: it takes the focus, then reports the click.
inline void Click(HWND dialog, int id) {
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// A key as the dialog's own loop hands it over: the dialog manager first.
inline void Key(HWND dialog, UINT key) {
    MSG message{GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
    if (!IsDialogMessageW(dialog, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

inline bool IsHebrew(const std::wstring& text) {
    for (wchar_t c : text)
        if (c >= 0x05d0 && c <= 0x05ea)
            return true;
    return false;
}

class GroupDialogsTest : public ::testing::Test {
protected:
    GroupDialogsTest()
        : host({{L"SysListView32", kMainList, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, 5, 5, 200, 90,
                 L""}},
               260, 120) {
        store_test::UseEnglishTexts();
        Application::Current().instance = GetModuleHandleW(nullptr);
        list.Attach(host.Window());
        host.onNotify = [this](int id, NMHDR* header) {
            list.OnNotify(WM_NOTIFY, id, header);
            host.notifyAnswered = list.answered;
        };
        model = std::make_unique<CPhonebook>(host.Window());
        model->BindEntryList(&list);
    }

    ~GroupDialogsTest() override { store_test::UseEnglishTexts(); }

    void TearDown() override {
        for (const auto& seen : driver.Seen())
            if (seen.unexpected)
                ADD_FAILURE() << "a dialog no step expected came up: " << Utf8(seen.caption);
        EXPECT_EQ(driver.PendingSteps(), 0u) << "a dialog the test expected never came up";
    }

    // A phonebook holding entries (fax numbers made up unless given) and groups with members,
    // opened by the model and listed as the main window lists it.
    void MakeBook(const Names& entries, const std::vector<Group>& groups = {},
                  const std::vector<std::pair<std::wstring, std::wstring>>& entriesWithFax = {}) {
        path = folder.File(L"groups" + std::to_wstring(++books) + L".qpb");
        model->ClosePhonebook();
        ASSERT_TRUE(model->store.Create(path));
        int fax = 100;
        for (const auto& name : entries)
            ASSERT_EQ(store_test::AddTestEntry(model->store, name, L"555 0" + std::to_wstring(++fax)), PB_OK);
        for (const auto& [name, number] : entriesWithFax)
            ASSERT_EQ(store_test::AddTestEntry(model->store, name, number), PB_OK);
        for (const auto& group : groups) {
            std::wstring name = group.name;
            uint16_t id = 0;
            ASSERT_TRUE(model->store.CreateGroup(name, &id, false));
            for (const auto& member : group.members)
                ASSERT_EQ(model->store.EngineAddToGroup(id, store_test::IdOf(model->store, member)), PB_OK)
                    << Utf8(member);
        }
        model->Refresh(true);
    }

    void Reopen(bool readOnly) {
        model->ClosePhonebook();
        model->store.isNewFormat = 1;
        ASSERT_TRUE(model->store.Open(path, 0, readOnly));
        model->Refresh(true);
    }

    // Selects rows of the main list by their texts ("[Team]" for a group).
    void SelectInMain(const Names& names) {
        list.DeselectAll();
        for (const auto& name : names) {
            bool found = false;
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (list.GetItemText(row, 0, 260) == name) {
                    list.SelectItem(row);
                    found = true;
                }
            ASSERT_TRUE(found) << "no row " << Utf8(name);
        }
    }

    Names MainRows() const {
        Names rows;
        for (int row = 0; row < list.GetItemCount(); ++row)
            rows.push_back(list.GetItemText(row, 0, 260));
        return rows;
    }

    // The members of the group as the file holds them, in member order.
    Names Members(const std::wstring& group) {
        return store_test::MemberNames(model->store, store_test::IdOf(model->store, L"[" + group + L"]"));
    }
    // Every record's listed name, groups in brackets, sorted.
    Names Records() {
        Names names = store_test::ListNames(model->store);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs the group editor for a new group, or for the main list's group row "[group]", with
    // the script acting in it; what the script leaves open is cancelled, so that a failed
    // expectation never leaves the test waiting on a dialog. The editor's result, or -2 when it
    // was not prepared.
    INT_PTR RunEditor(const std::wstring& group, const std::function<void(HWND)>& script,
                      bool rightToLeft = false, std::vector<std::wstring>* helpTopics = nullptr) {
        uint16_t id = 0;
        if (!group.empty()) {
            SelectInMain({L"[" + group + L"]"});
            id = list.GetItemId(list.GetNextSelected(0));
        }
        INT_PTR result = -2;
        {
            CPhonebookGroupDlg editor(id, host.Window());
            if (helpTopics)
                editor.showHelpTopic = [helpTopics](const std::wstring& topic) {
                    helpTopics->push_back(topic);
                };
            if (editor.Prepare(*model, group.empty())) {
                driver.ThenAct(script);
                result = editor.Run(rightToLeft);
            }
        }
        // What the main window does once the editor has gone.
        model->BindEntryList(&list);
        model->Refresh(true);
        return result;
    }

    // The dialog that `action` brings up, with `step` acting in it (then cancelled unless the
    // step closed it); what the driver saw of it when it came up.
    SeenDialog Nested(const std::function<void()>& action, const std::function<void(HWND)>& step) {
        return driver.Nested(action, step);
    }
    // The dialog that `action` brings up, answered with `button`.
    SeenDialog Answer(int button, const std::function<void()>& action) {
        return driver.Answer(button, action);
    }

    store_test::TempFolder folder;
    std::wstring path;
    int books = 0;
    testing_support::TestDialog host;
    ListViewUIControl list{kMainList};
    std::unique_ptr<CPhonebook> model;
    UiDriver driver; // made after the host, so the host is never taken for a dialog to answer
};

} // namespace group_test
