#pragma once
// What the programs that show one dialog for screenshots share: the program's texts in the user's
// interface language, and the model over a phonebook with a hidden list that stands in for the
// main window's. Header only: each program links the model and the start-up code itself.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ui/Application.h"
#include "app/Startup.h"
#include "model/CPhonebook.h"
#include "model/ListViewUIControl.h"
#include "platform/TextResourceLoader.h"

namespace testing_support {

class ShowHost {
public:
    static constexpr int kListId = 1045;

    explicit ShowHost(HINSTANCE instance) : host(MakeHost(instance)), model(host) {
        list.Attach(host);
        model.BindEntryList(&list);
    }
    ~ShowHost() {
        model.ClosePhonebook();
        if (!copy_.empty())
            DeleteFileW(copy_.c_str());
        DestroyWindow(host);
    }
    ShowHost(const ShowHost&) = delete;
    ShowHost& operator=(const ShowHost&) = delete;

    // A writable copy of `path` in the temporary folder, so that nothing a screenshot run does
    // changes the original; removed again at the end. Empty when it could not be made.
    std::wstring TemporaryCopy(const std::wstring& path, const std::wstring& name) {
        wchar_t temporary[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temporary);
        const std::wstring made = std::wstring(temporary) + name;
        if (!CopyFileW(path.c_str(), made.c_str(), FALSE))
            return {};
        SetFileAttributesW(made.c_str(), FILE_ATTRIBUTE_NORMAL);
        copy_ = made;
        return made;
    }

    // Opens the phonebook and lists it as the main window would.
    bool Open(const std::wstring& path, bool readOnly) {
        model.store.isNewFormat = 1;
        if (!model.store.Open(path, 0, readOnly))
            return false;
        model.Refresh(true);
        return true;
    }

    HWND host;
    ListViewUIControl list{kListId};
    CPhonebook model;

private:
    static HWND MakeHost(HINSTANCE instance) {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        Application::Current().instance = instance;
        TextResourceLoader::Initialize(
            Startup::TextLibraryPath(Startup::ProgramFolder(),
                                     TextResourceLoader::GetCurrentUserUILanguage()),
            false);
        HWND window =
            CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
        CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT | LVS_OWNERDATA, 0, 0, 10, 10, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, nullptr);
        return window;
    }

    std::wstring copy_;
};

} // namespace testing_support
