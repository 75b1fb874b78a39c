#pragma once
// The CSV settings dialog: the modal dialog in which the user sets up an import into the open
// phonebook or an export of the entries the main window's list shows - the file, the record and
// field delimiters, which fields take part in which order, and whether the file is UTF-8.
// Confirming runs the import or export while the dialog is still open; it closes with OK only
// when that succeeded, so that a failure leaves the user's settings in place to change.
//
// The object is also the settings record that the import and export read.
//
// Use:
//   CImportExportDlg dialog(ownerWindow, CImportExportDlg::kModeImport, model, isNewFormat);
//   dialog.picture.Load(IDB_CSV_IMPORT_PICTURE);
//   dialog.showHelpTopic = ...;   // optional; without it the help button does nothing
//   dialog.Run(rightToLeft);
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/csv/CsvField.h"
#include "exchange/csv/CsvHeadings.h"
#include "exchange/csv/CsvLayout.h"
#include "exchange/csv/ImportCounters.h"
#include "ui/csv/CsvRunSettings.h"
#include "ui/csv/VCardImportRun.h"
#include "toolkit/CheckList.h"
#include "toolkit/ImageButton.h"
#include "toolkit/ModalDialog.h"
#include "toolkit/TransparentBitmap.h"

class CPhonebook;

namespace csv {
class ByteSink;
class ByteSource;
} // namespace csv

class CImportExportDlg : public ModalDialog, public CsvRunSettings {
public:
    static constexpr int kModeNone = 0;
    static constexpr int kModeImport = 1;
    static constexpr int kModeExport = 2;

    // The fields an item of the field list stands for.
    using Field = csv::CsvField;
    struct FieldItem {
        Field field;
        bool checked;
        bool operator==(const FieldItem&) const = default;
    };

    static constexpr wchar_t kImportHelpTopic[] = L"db_import_book";
    static constexpr wchar_t kExportHelpTopic[] = L"db_export_book";
    static constexpr size_t kDelimiterLimit = 4; // characters of a custom delimiter

    // Neither the owner nor the model is owned. `utf8Offered`: the open phonebook is of the new
    // format, whose texts are wide; only then can the user choose between UTF-8 and 8-bit.
    CImportExportDlg(HWND owner, int mode, CPhonebook* model, bool utf8Offered);
    ~CImportExportDlg() override;
    CImportExportDlg(const CImportExportDlg&) = delete;
    CImportExportDlg& operator=(const CImportExportDlg&) = delete;

    // Runs the dialog modally from template 156, or its right-to-left twin 32797. The dialog's
    // result (IDOK after a successful import or export, IDCANCEL); -1 when it could not be shown.
    INT_PTR Run(bool rightToLeft);

    // The field list as it stands: as the dialog opens for the mode, then as the user changed it.
    std::vector<FieldItem> FieldItems() const;
    // The checked fields, in list order.
    std::vector<Field> CheckedFields() const override;
    // The fields of the list as the dialog opens for `mode`.
    static std::vector<FieldItem> InitialFields(int mode);
    // The file's layout as the settings stand: delimiters, checked fields, encoding (and, for an
    // import matched by headings, every column of each record).
    csv::CsvLayout Layout() const override;
    // Import: whether the chosen file's first record is a row of headings that can be matched,
    // as last read (when the path was chosen or typed, or a setting that reads it changed).
    bool HeadingsOffered() const { return headingsOffered_; }
    // Import: the columns are matched by the file's headings. Export: a heading row comes first.
    bool MatchHeadings() const override { return useHeadings && (mode == kModeExport || headingsOffered_); }
    // Import: the columns the file's headings matched when it was last read; the import takes
    // exactly these, whatever the file holds by OK.
    const csv::CsvHeadingMap& HeadingMap() const override { return headingMap_; }

    // What the runs take besides: the path as read by OK, the model, this window.
    std::wstring FilePath() const override { return path; }
    bool VCard() const override { return vcard_; }
    CPhonebook& Phonebook() const override { return *model; }
    HWND MessageOwner() const override { return window; }
    bool MessagesRightToLeft() const override { return rightToLeft; }

    // The help topic of the dialog's mode.
    std::wstring HelpTopic() const { return mode == kModeExport ? kExportHelpTopic : kImportHelpTopic; }
    // Called by the help button with HelpTopic(); the program connects its help here.
    std::function<void(const std::wstring& topic)> showHelpTopic;

    // The file layer of the import and export. Tests put in files that fail on cue; null when
    // the file cannot be opened (the caller then tells the user).
    std::unique_ptr<csv::ByteSource> OpenFileToRead(const std::wstring& filePath) override;
    std::unique_ptr<csv::ByteSink> CreateFileToWrite(const std::wstring& filePath) override;

    const HWND owner;
    const int mode;
    CPhonebook* const model;
    const bool utf8Offered;
    bool useUtf8;                           // only the UTF-8 check box changes it
    std::wstring recordDelimiter = L"\r\n"; // 1 to 4 characters
    std::wstring fieldDelimiter = L",";     // 1 to 4 characters
    std::wstring path;                      // as read from the path edit by OK
    bool useHeadings = false;               // the headings check box; see MatchHeadings
    bool rightToLeft;                       // message boxes read right to left; Run sets it
    std::wstring initialPath;               // put in the path edit as the dialog opens (a dropped file)
    TransparentBitmap picture;              // loaded by the caller; painted at control 1405
    csv::ImportCounters counters;           // those of the last import run from the dialog
    VCardImportCounts vcardCounts;          // those of the last vCard import run from the dialog

private:
    bool OnInit() override;
    void OnCommand(int id, int code) override;
    void OnDrawItem(const DRAWITEMSTRUCT& item) override;
    void OnPainted() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetTexts();
    void FillDelimiterLists();
    void FillFieldList();
    void SetUpButtons();

    void UpdateMoveButtons();
    void MoveSelectedField(int step);
    void OnDelimiterChosen(int listId);
    void OnCustomDelimiterLeft(int editId);
    void Browse();
    // Import: looks at the start of the file the path edit names (CsvProbe). With
    // `findDelimiter`, a newly chosen file's own field delimiter is chosen in the list, so that
    // the user sees it before OK. Offers matching by headings when the first record is a row of
    // headings (checked when it newly is; off and disabled when it is not), and keeps the
    // columns they match.
    // Reads at most the file's first CsvProbe::kLookBytes; the file is looked at when it is
    // chosen (Browse, or the path edit left), not at every key typed into the path.
    void LookAtFile(bool findDelimiter);
    // Looks at the file the path edit names unless that file was looked at already.
    void LookAtChosenFile();
    // Chooses `delimiter` in the field delimiter list: its own item, or the custom one with the
    // delimiter in the edit beside it.
    void ShowFieldDelimiter(const std::wstring& delimiter);
    // The field list says nothing while the headings choose the columns, nor for a vCard file.
    void EnableFieldList();
    // A vCard file has a layout of its own: the CSV settings are disabled while one is chosen,
    // and the title says vCard.
    void SetFileKind(bool vcard);
    void OnOk();
    bool RunImport();
    bool RunExport();

    void ShowNotice(unsigned titleId, unsigned messageId) const;
    void SelectAndFocusField(Field field);

    CheckList fieldList_;
    // The field of each list item, in list order; moves with the items.
    std::vector<Field> order_;
    bool vcard_ = false;
    bool headingsOffered_ = false;
    std::wstring offeredFile_;   // the file that last offered headings
    std::wstring delimiterFile_; // the file whose field delimiter was last looked for
    std::wstring lookedAtFile_;  // the file the last look was at (empty: none yet)
    csv::CsvHeadingMap headingMap_;
    ImageButton browseButton_;
    ImageButton upButton_;
    ImageButton downButton_;
    ImageButton helpButton_;
};
