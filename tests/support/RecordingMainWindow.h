#pragma once
// The main window with the popup menu it would show counted instead of shown: a test of its
// windows never waits in a menu's loop. Header only: the test links the main window itself.
#include <windows.h>

#include "ui/main/CPhoneBookDlg.h"

namespace testing_support {

class RecordingMainWindow : public CPhoneBookDlg {
public:
    int menusShown = 0;

protected:
    int TrackItemMenu(HMENU, POINT, UINT) override {
        ++menusShown;
        return 0;
    }
};

} // namespace testing_support
