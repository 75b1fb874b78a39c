#pragma once
// The company directory's window: the phonebook window's template, frame and list, read-only,
// over an LDAP directory instead of a phonebook file. The search edit's text goes to the
// directory server on a worker thread (pb::DirectorySearcher); each page of the newest search
// comes back as a posted message and becomes rows, so the window answers while the server works.
// The selected people and groups are copied into the fax driver's target phonebook (the copy
// button) or into the personal phonebook (the menu).
//
// Start-up makes it the program's window for -f ldap://... (Create, like the phonebook window);
// the phonebook window's menu runs it over itself (RunModal).
#include <windows.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "directory/DirectorySettings.h"
#include "model/Observer.h"
#include "ui/directory/DirectoryListing.h"
#include "ui/main/MainWindowFrame.h"

class CPhonebook;
class ListViewUIControl;
struct DirectoryDelivery;
namespace pb {
class DirectoryConnection;
class DirectorySearcher;
} // namespace pb

class CDirectoryDlg : public Observer {
public:
    // The message that carries one delivery of the searcher (lParam: a DirectoryDelivery the window
    // takes over).
    static constexpr UINT kDeliveryMessage = WM_APP + 1;

    // `settings`: the directory (its url) and how to read it; `copyTarget`: the fax driver's target
    // phonebook (-p), empty without one.
    CDirectoryDlg(pb::DirectorySettings settings, std::wstring copyTarget);
    ~CDirectoryDlg() override;
    CDirectoryDlg(const CDirectoryDlg&) = delete;
    CDirectoryDlg& operator=(const CDirectoryDlg&) = delete;

    // The program's window: made modeless from the template for the reading direction, owned by
    // `owner`; closing it ends the program (as the phonebook window's close does). Null on failure.
    HWND Create(HINSTANCE instance, HWND owner);
    // Over `owner` (the phonebook window), which is disabled until this window closes; the keys
    // of the phonebook window work here too. Returns when the window has closed.
    void RunModal(HINSTANCE instance, HWND owner);

    void Update(int subjectId) override;

    // Whether the newest search is still under way: its last page, or its failure, has not come.
    bool SearchUnderWay() const { return searching_; }

    HWND window = nullptr;
    bool rightToLeft = false;

protected:
    // The connection the searcher uses; tests give one of their own.
    virtual std::unique_ptr<pb::DirectoryConnection> MakeConnection();
    // Shows the menu button's menu at `at` (screen) with TrackPopupMenuEx's flags and gives the
    // chosen command, 0 when dismissed.
    virtual int TrackItemMenu(HMENU menu, POINT at, UINT flags);
    // The folder below which the personal phonebook lies. Tests give a fresh folder.
    virtual std::wstring PersonalFolder() const;

private:
    // The rows selected, each as person or group with its DN: what outlasts the rows themselves.
    using RowKeys = std::set<std::pair<bool, std::string>>;

    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HWND CreateWindowFor(HINSTANCE instance, HWND owner);

    void OnInitDialog();
    void SetTitle();
    void OnCommand(int id, int code);
    bool OnListNotify(const NMHDR* header);
    void OnClose();

    // ---- Searching ----
    // A searcher over the settings as they are now (after a sign-in, with its credentials).
    void StartSearcher();
    // Ends the search thread and frees what it posted that the window did not take yet.
    void StopSearcher();
    void Search(const std::string& text);
    void OnDelivery(std::unique_ptr<DirectoryDelivery> delivery);
    void OnFault(pb::DirectoryStatus status, const std::string& detail);
    // The refused bind: the sign-in, and the search again with what was given. False when the
    // person cancelled.
    bool SignIn();
    RowKeys SelectedKeys() const;
    // The listing's rows into the list: `selected` selected again, or the first row when
    // `selectFirst`.
    void ShowRows(const RowKeys& selected, bool selectFirst);
    void SetStatus(const std::wstring& text);
    void UpdateButtons();

    // ---- Commands ----
    const DirectoryListing::Row* SelectedRow() const;
    std::vector<CPhonebook::RecordCopy> SelectedCopies() const;
    void ViewPerson();
    void CopyToTarget();
    void CopyToMyPhonebook();
    void ShowMenu();
    void ShowHelp();

    pb::DirectorySettings settings_;
    const std::wstring copyTarget_;
    bool modal_ = false;
    bool closed_ = false;
    MainWindowFrame frame_;
    std::unique_ptr<ListViewUIControl> list_;
    // No phonebook of its own: it lays out the list's columns and copies into other phonebooks.
    std::unique_ptr<CPhonebook> model_;
    std::unique_ptr<pb::DirectorySearcher> searcher_;
    uint64_t newest_ = 0;      // the number of the newest search; deliveries of the others are dropped
    uint64_t shownSearch_ = 0; // the search whose rows are listed
    std::string lastText_;     // the newest search's text, UTF-8, searched again after a sign-in
    bool searchReady_ = false; // the hint going into the search edit is no search
    bool searching_ = false;
    bool sortDescending_[2] = {};
    DirectoryListing listing_;
};
