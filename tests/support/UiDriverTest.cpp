// The driver that the dialog tests rely on: it must see what a message box shows, answer it as
// scripted, and never let an unforeseen dialog hang a test.
#include <gtest/gtest.h>

#include "tests/support/UiDriver.h"

namespace {

using testing_support::UiDriver;

TEST(UiDriver, AnswersMessageBoxesInOrderAndRecordsWhatTheyShowed) {
    UiDriver driver;
    driver.ThenPress(IDCANCEL);
    driver.ThenPress(IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, L"Remove 3 items?", L"Remove", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, L"Second", L"Two", MB_OKCANCEL), IDOK);
    ASSERT_EQ(driver.Seen().size(), 2u);
    EXPECT_EQ(driver.Seen()[0].caption, L"Remove");
    EXPECT_NE(driver.Seen()[0].Message().find(L"Remove 3 items?"), std::wstring::npos);
    EXPECT_EQ(driver.Seen()[1].caption, L"Two");
    EXPECT_FALSE(driver.Seen()[1].unexpected);
}

TEST(UiDriver, CancelsAnUnforeseenDialogInsteadOfHanging) {
    UiDriver driver;
    EXPECT_EQ(MessageBoxW(nullptr, L"Nobody expects this", L"Surprise", MB_OKCANCEL), IDCANCEL);
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_TRUE(driver.Seen()[0].unexpected);
}

} // namespace
