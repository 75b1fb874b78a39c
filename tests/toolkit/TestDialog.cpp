/*
 * Builds a dialog template in memory with two edits, an owner-drawn button, an owner-drawn list
 * and a static, and creates it as a modeless dialog. TemplateWriter appends 16-bit words in the
 * DLGTEMPLATE layout and aligns each item to a DWORD. The dialog procedure finds its TestDialog
 * through DWLP_USER, which is set at WM_INITDIALOG. It then hands owner-draw messages to
 * imageButton or checkList when a test has set them, and counts the list's check-changed
 * notifications.
 */
#include "tests/toolkit/TestDialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace toolkit_test {
namespace {

// Writes a DLGTEMPLATE with its items, word by word.
class TemplateWriter {
public:
    void Word(uint16_t w) { words_.push_back(w); }
    // The low word comes first, matching the little-endian layout of the template.
    void Dword(uint32_t d) {
        Word(static_cast<uint16_t>(d & 0xFFFF));
        Word(static_cast<uint16_t>(d >> 16));
    }
    // Writes UTF-16 followed by its zero; an empty text writes only the zero.
    void Text(const wchar_t* text) {
        for (; *text; ++text)
            Word(static_cast<uint16_t>(*text));
        Word(0);
    }
    // Each item must start on a DWORD boundary counted from the start of the template.
    void AlignDword() {
        if (words_.size() % 2)
            Word(0);
    }
    // Writes the style with WS_CHILD and WS_VISIBLE added, then a zero extended style, the
    // position and size in dialog units, and the id. Next come 0xFFFF plus an atom, which name a
    // predefined class, then an empty title and zero bytes of creation data.
    void Item(uint32_t style, short x, short y, short cx, short cy, uint16_t id, uint16_t classAtom) {
        AlignDword();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        for (short v : {x, y, cx, cy})
            Word(static_cast<uint16_t>(v));
        Word(id);
        Word(0xFFFF);
        Word(classAtom);
        Text(L"");
        Word(0); // no creation data
    }
    // The pointer stays valid only while the writer lives and is not written to again.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    std::vector<uint16_t> words_;
};

// These are the system's ordinals for the button, edit, static and list box classes.
constexpr uint16_t kButtonAtom = 0x0080, kEditAtom = 0x0081, kStaticAtom = 0x0082, kListAtom = 0x0083;

} // namespace

TestDialog::TestDialog(const wchar_t* font, int pointSize) {
    TemplateWriter t;
    // DS_SETFONT requires the point size and font name that follow the title.
    t.Dword(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT | DS_MODALFRAME);
    t.Dword(0);
    // This count must match the number of Item calls below.
    t.Word(5); // items
    for (short v : {10, 10, 240, 130})
        t.Word(static_cast<uint16_t>(v));
    t.Word(0); // no menu
    t.Word(0); // the dialog class
    t.Text(L"Toolkit test");
    t.Word(static_cast<uint16_t>(pointSize));
    t.Text(font);
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 100, 14, kEditId, kEditAtom);
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 25, 100, 14, kOtherEditId, kEditAtom);
    t.Item(BS_OWNERDRAW | WS_TABSTOP, 7, 45, 15, 14, kButtonId, kButtonAtom);
    t.Item(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 120, 7,
           110, 70, kListId, kListAtom);
    t.Item(SS_LEFT, 120, 82, 38, 38, kPlaceholderId, kStaticAtom);
    // Passing this through the last argument hands it to WM_INITDIALOG. The procedure runs during
    // creation, before window_ is set.
    window_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), t.Get(), nullptr, &TestDialog::Procedure,
                                         reinterpret_cast<LPARAM>(this));
}

TestDialog::~TestDialog() {
    if (window_)
        DestroyWindow(window_);
}

INT_PTR CALLBACK TestDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<TestDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find no pointer yet and get
    // default handling.
    if (!self)
        return FALSE;
    switch (message) {
    case WM_DRAWITEM:
        if (wParam == kButtonId && self->imageButton) {
            self->imageButton->Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        if (wParam == kListId && self->checkList) {
            // The list's own window draws its items.
            SendMessageW(self->checkList->GetList(), message, wParam, lParam);
            return TRUE;
        }
        return FALSE;
    case WM_DELETEITEM:
        if (wParam == kListId && self->checkList)
            SendMessageW(self->checkList->GetList(), message, wParam, lParam);
        // The message is reported as handled even when nothing was forwarded.
        return TRUE;
    case WM_COMMAND:
        // Only CheckList's check-changed notification from the list is counted.
        if (LOWORD(wParam) == kListId && HIWORD(wParam) == CheckList::kCheckChanged)
            ++self->checkChangedCount;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace toolkit_test
