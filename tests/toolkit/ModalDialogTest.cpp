// The modal dialog base when a handler throws: the person is told once, and the dialog ends
// cancelled, so that its caller stores nothing. Run on the toolkit's progress template; the
// message box is real and answered by the UI driver.
#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "tests/support/UiDriver.h"
#include "toolkit/ModalDialog.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testing_support::SeenDialog;
using testing_support::UiDriver;

constexpr int kThrow = 1001; // a command whose handler fails
constexpr int kStore = 1002; // a command that ends the dialog with IDOK

class FailingDialog : public ModalDialog {
public:
    explicit FailingDialog(bool failInInit = false) : failInInit_(failInInit) {}
    INT_PTR Run() { return RunModal(GetModuleHandleW(nullptr), IDD_PROGRESS, nullptr); }
    int destroyed = 0;

protected:
    bool OnInit() override {
        if (failInInit_)
            throw std::runtime_error("init");
        return true;
    }
    void OnCommand(int id, int) override {
        if (id == kThrow)
            throw std::runtime_error("command");
        if (id == kStore || id == IDOK || id == IDCANCEL)
            EndDialog(window, id == kStore ? IDOK : id);
    }
    bool OnMessage(UINT message, WPARAM, LPARAM) override {
        // A dialog in trouble may fail again on its way out.
        if (message == WM_DESTROY) {
            ++destroyed;
            throw std::runtime_error("destroy");
        }
        return false;
    }

private:
    bool failInInit_;
};

void ExpectTheFailureBox(const SeenDialog& box) {
    EXPECT_EQ(box.caption, TextResourceLoader::LoadStringW(TextId::DialogFailedCaption));
    EXPECT_EQ(box.Message(), TextResourceLoader::LoadStringW(TextId::DialogFailedMessage));
}

TEST(ModalDialog, AHandlerThatThrowsIsReportedOnceAndEndsTheDialogCancelled) {
    UiDriver driver;
    FailingDialog dialog;
    SeenDialog box;
    driver.ThenAct([&](HWND shown) {
        box = driver.Nested([&] { SendMessageW(shown, WM_COMMAND, kThrow, 0); },
                            [&](HWND message) {
                                // Failing again while the box is up, and asking to store: no second
                                // box, and the dialog still ends cancelled.
                                SendMessageW(shown, WM_COMMAND, kThrow, 0);
                                SendMessageW(shown, WM_COMMAND, kStore, 0);
                                UiDriver::Press(message, IDOK);
                            });
    });
    EXPECT_EQ(dialog.Run(), IDCANCEL);
    ExpectTheFailureBox(box);
    EXPECT_EQ(dialog.destroyed, 1);
    EXPECT_EQ(driver.Seen().size(), 2u) << "the dialog and one box";
    for (const SeenDialog& seen : driver.Seen())
        EXPECT_FALSE(seen.unexpected);
}

TEST(ModalDialog, AFailureWhileOpeningIsReportedAndTheDialogNeverStays) {
    UiDriver driver;
    FailingDialog dialog(true);
    driver.ThenPress(IDOK);
    EXPECT_EQ(dialog.Run(), IDCANCEL);
    ASSERT_EQ(driver.Seen().size(), 1u);
    ExpectTheFailureBox(driver.Seen().front());
}

} // namespace
