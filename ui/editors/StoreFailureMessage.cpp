#include "ui/editors/StoreFailureMessage.h"

#include <string>

#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "store/StoreResultText.h"

namespace {

// The reason and the outcome are two sentences of their own, so that each translation reads
// whole; a blank line sets them apart.
void ShowWarning(HWND owner, int resultCode, const std::wstring& outcome, bool rightToLeft) {
    const std::wstring text =
        TextResourceLoader::LoadStringW(StoreResultTextId(resultCode)) + L"\n\n" + outcome;
    const std::wstring caption = TextResourceLoader::LoadStringW(TextId::StoreFailureCaption);
    MessageBeep(MB_ICONWARNING);
    MessageBoxW(owner, text.c_str(), caption.c_str(),
                MB_OK | MB_ICONWARNING | (rightToLeft ? MB_RTLREADING | MB_RIGHT : 0));
}

} // namespace

void ShowChangeNotSaved(HWND owner, int resultCode, bool rightToLeft) {
    ShowWarning(owner, resultCode, TextResourceLoader::LoadStringW(TextId::ChangeNotSavedMessage),
                rightToLeft);
}

void ShowMembersNotSaved(HWND owner, int resultCode, int failed, int attempted, bool rightToLeft) {
    // A translator's format: exactly the two counts go in.
    ShowWarning(
        owner, resultCode,
        pb::FormatW(TextResourceLoader::LoadStringW(TextId::MembersNotSavedFormat), {failed, attempted}),
        rightToLeft);
}
