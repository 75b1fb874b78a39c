/*
 * Tests QEdit, which binds to an edit control of a TestDialog and filters what reaches it. It
 * either takes an allowed set such as "0-9", or is given refused characters through SetCharacters
 * with false. The tests type characters through WM_CHAR and check the text, the clipboard keys,
 * the cleaning of pasted text when focus leaves, and the judging of characters above 255. They
 * also check that destroying the QEdit gives the control its own window procedure back.
 */
#include "tests/toolkit/TestDialog.h"
#include "toolkit/QEdit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace toolkit_test;

std::wstring TextOf(HWND window) {
    wchar_t buffer[256] = {};
    // Text longer than 255 characters is cut off; the tests stay short.
    GetWindowTextW(window, buffer, 256);
    return buffer;
}

// Each character goes through the control's window procedure as keyboard input would. lParam 1 is
// a repeat count of one. Backspace and the QEdit key codes are sent the same way.
void Type(HWND edit, const std::wstring& text) {
    for (wchar_t c : text)
        SendMessageW(edit, WM_CHAR, c, 1);
}

bool PutOnClipboard(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    // The size includes the terminating zero, so the clipboard holds a complete string.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    // Once SetClipboardData takes the memory, the clipboard owns it, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    return true;
}

std::wstring ClipboardText(HWND owner) {
    std::wstring text;
    if (!OpenClipboard(owner))
        return L"<no clipboard>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

class QEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(dialog.Window(), nullptr);
        edit = dialog.Item(kEditId);
        // The edit starts with focus so that a later SetFocus elsewhere counts as focus leaving
        // it.
        SetFocus(edit);
    }
    TestDialog dialog;
    HWND edit = nullptr;
};

// The mailbox edit: digits only.
TEST_F(QEditTest, RefusedTypedCharactersInsertNothing) {
    QEdit filter;
    ASSERT_TRUE(filter.Attach(kEditId, dialog.Window(), L"0-9"));
    // Only the digits 1, 2 and 3 get through.
    Type(edit, L"1a2|3 x");
    EXPECT_EQ(TextOf(edit), L"123");
}

TEST_F(QEditTest, EditingKeysPassAndPasteByKeyIsRefused) {
    QEdit filter;
    ASSERT_TRUE(filter.Attach(kEditId, dialog.Window(), L"0-9"));
    Type(edit, L"1234");
    // Backspace is an editing key, so it passes although it is not a digit.
    Type(edit, L"\b"); // Backspace
    EXPECT_EQ(TextOf(edit), L"123");

    // Selecting 0 to -1 selects all the text.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    Type(edit, std::wstring(1, wchar_t(QEdit::kCopy)));
    EXPECT_EQ(ClipboardText(dialog.Window()), L"123");

    // This selects just the first character, so the cut leaves "23" and puts "1" on the clipboard.
    SendMessageW(edit, EM_SETSEL, 0, 1);
    Type(edit, std::wstring(1, wchar_t(QEdit::kCut)));
    EXPECT_EQ(TextOf(edit), L"23");
    EXPECT_EQ(ClipboardText(dialog.Window()), L"1");

    Type(edit, std::wstring(1, wchar_t(QEdit::kUndo)));
    EXPECT_EQ(TextOf(edit), L"123");

    // "99" is all digits, yet pasting it by key still changes nothing.
    ASSERT_TRUE(PutOnClipboard(dialog.Window(), L"99"));
    SendMessageW(edit, EM_SETSEL, 3, 3);
    Type(edit, std::wstring(1, wchar_t(QEdit::kPaste)));
    EXPECT_EQ(TextOf(edit), L"123");
}

// The organization edit: everything but the vertical bar. Text pasted from the context menu
// shows unchanged until focus leaves, then loses its refused characters.
TEST_F(QEditTest, PastedTextIsCleanedWhenFocusLeaves) {
    QEdit filter;
    ASSERT_TRUE(filter.Attach(kEditId, dialog.Window()));
    // With false, the string lists refused characters rather than allowed ones.
    filter.SetCharacters(L"|", false);
    ASSERT_TRUE(PutOnClipboard(dialog.Window(), L"Acme | Sons"));
    // WM_PASTE is what the context menu sends, and it is not filtered at that moment.
    SendMessageW(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), L"Acme | Sons");

    SetFocus(dialog.Item(kOtherEditId));
    // Only the bar is removed, so the two spaces around it remain.
    EXPECT_EQ(TextOf(edit), L"Acme  Sons");
}

// Characters above 255 are judged by their own code: a Polish z with dot above (U+017C) is not
// the vertical bar (0x7C), and a Hebrew letter is no digit.
TEST_F(QEditTest, CharactersAbove255AreJudgedByTheirOwnCode) {
    QEdit name;
    ASSERT_TRUE(name.Attach(kEditId, dialog.Window()));
    // The typed bar is refused, while ż, whose low byte matches the bar, is kept.
    name.SetCharacters(L"|[]", false);
    Type(edit, L"\u017Cona|");
    EXPECT_EQ(TextOf(edit), L"\u017Cona");

    QEdit digits;
    ASSERT_TRUE(digits.Attach(kOtherEditId, dialog.Window(), L"0-9"));
    EXPECT_FALSE(digits.IsCharAllowed(0x0130)); // low byte 0x30 is '0'
    EXPECT_TRUE(digits.IsCharAllowed(L'0'));
}

TEST_F(QEditTest, AttachFailsOnAMissingControlAndLeavesControlsAlone) {
    QEdit filter;
    // Attach fails both for a control id the dialog lacks and for a null dialog.
    EXPECT_FALSE(filter.Attach(999, dialog.Window(), L"0-9"));
    EXPECT_FALSE(filter.Attach(kEditId, nullptr));

    const LONG_PTR original = GetWindowLongPtrW(edit, GWLP_WNDPROC);
    {
        QEdit attached;
        ASSERT_TRUE(attached.Attach(kEditId, dialog.Window(), L"0-9"));
        // A bound QEdit refuses a second control.
        EXPECT_FALSE(attached.Attach(kOtherEditId, dialog.Window())) << "bound already";
        EXPECT_NE(GetWindowLongPtrW(edit, GWLP_WNDPROC), original);
    }
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), original) << "the destructor puts the procedure back";
    // With the filter gone, a letter is accepted again.
    Type(edit, L"a");
    EXPECT_EQ(TextOf(edit), L"a");
}

} // namespace
