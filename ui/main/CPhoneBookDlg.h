#pragma once
// The program's one top-level window: a modeless dialog showing the open phonebook.
// Start-up constructs it, sets the option values, creates its window and deletes it after
// the message loop has ended.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "model/Observer.h"
#include "ui/main/MainWindowFrame.h"

class ActivityProgress;
class CPhonebook;
class ListViewUIControl;

class CPhoneBookDlg : public Observer {
public:
    static constexpr int kLocationNone = 0;
    static constexpr int kLocationLocal = 1;
    static constexpr int kLocationRemote = 2;

    CPhoneBookDlg();
    ~CPhoneBookDlg() override;
    CPhoneBookDlg(const CPhoneBookDlg&) = delete;
    CPhoneBookDlg& operator=(const CPhoneBookDlg&) = delete;

    // Creates the window from the given template, owned by owner; null on failure.
    HWND Create(HINSTANCE instance, UINT templateId, HWND owner);

    void Update(int subjectId) override;

    // ---- File commands ----
    // Every way of opening a phonebook goes through here; offers to convert an old-format file.
    bool OpenPhonebookFile(const std::wstring& path);
    void NewPhonebook();
    void OpenPhonebook();
    void SavePhonebookAs();

    // Where a phonebook lies: remote for drive letters G to Z and network paths, and for every
    // phonebook of a window started read-only; local otherwise.
    static int LocationOf(const std::wstring& path, bool openReadOnly);

    HWND window = nullptr;
    int phonebookLocation = kLocationNone;
    std::unique_ptr<CPhonebook> model;
    std::unique_ptr<ListViewUIControl> listControl;
    std::wstring phonebookPath;
    std::wstring copyTargetPath;
    bool phonebookFixed = false;
    bool openReadOnly = false;
    // Without a phonebookPath: open the person's personal phonebook for editing, starting it
    // empty when the profile has none yet (the Start menu's start).
    bool openPersonalPhonebook = false;
    bool searchReady = false;
    bool editable = true;
    bool rightToLeft = false;
    // The image buttons, their tooltips, the icon and the sizing the directory window shares.
    MainWindowFrame frame;

protected:
    // Called while the conversion's progress dialog runs, just before the conversion itself.
    virtual void ConversionStarting(ActivityProgress&) {}
    // Called once the conversion has written the new file, before it is opened.
    virtual void ConversionWritten(const std::wstring& /*newPath*/) {}
    // Shows the popup menu at `at` (screen) with TrackPopupMenuEx's flags and gives the chosen
    // command, 0 when dismissed.
    virtual int TrackItemMenu(HMENU menu, POINT at, UINT flags);
    // The folder below which the personal phonebook lies (the profile folder). Tests give a
    // fresh folder.
    virtual std::wstring PersonalFolder() const;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    UINT templateId_ = 0; // the template Create made the window from

    void OnInitDialog();
    void OnCommand(int id, int code);
    // True when the list asked for rows and its answer is in DWLP_MSGRESULT.
    bool OnListNotify(const NMHDR* header);
    void OnDrawItem(const DRAWITEMSTRUCT* item);
    void OnSearchChanged();
    void OnSize(int clientWidth);
    void OnDropFiles(HDROP drop);
    // Another start asks whether this window holds its phonebook open for writing; when it does,
    // the window comes to the front and the answer is yes.
    bool OnHoldsPhonebookQuery(const COPYDATASTRUCT* data);
    void OnClose();
    void SetWindowTexts();
    void SetTitle();
    bool IsStoreReadOnly() const;
    void StoreWindowSize();
    void EnableNewButtons();

    // Opens the remembered phonebook again after a failed open, create or copy. A window started
    // read-only stays read-only.
    void ReopenPrevious();
    // Opens (or first starts) the personal phonebook; false when there is none to open, after
    // the store has told why.
    bool OpenPersonalPhonebookFile();
    // The status line beside the buttons; hidden while it has nothing to say.
    void ShowStatus(const std::wstring& text);
    bool OfferConversion(const std::wstring& path, std::wstring& openedPath);

    // The menu button's popup menu as it would be shown now (items grayed by the window's state);
    // the caller destroys it.
    HMENU CreateItemMenu() const;
    bool IsMenuItemEnabled(UINT command) const;

    // Handlers of the item commands.
    bool HasRoomForNewItem();
    void EditItem();
    bool EditGroup();
    void DeleteItems();
    void NewEntry();
    void NewGroup();
    void ShowHelp();
    void ShowMenu();
    // `path`: a file dropped on the window, put in the dialog for the person to confirm.
    void ImportCsv(const std::wstring& path = L"");
    void ExportCsv();
    void RunCsvDialog(int mode, UINT pictureId, const std::wstring& path = L"");
    void CopyToTarget();
    void OpenCompanyDirectory();
    void ShowAbout();
};
