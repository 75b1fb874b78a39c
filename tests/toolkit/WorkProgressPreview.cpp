// Shows the cancellable progress window over made-up work that stops moving at two fifths, in
// the language of the user's texts; for screenshots (tools/screenshot with
// PB_SCREENSHOT_PROGRAM) and for looking at the window by hand. Not a test: it waits for a
// person to cancel it.
#include <windows.h>

#include "app/Startup.h"
#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "toolkit/WorkProgress.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    Startup::LoadTextLibrary(Startup::ReadOptions(commandLine));
    constexpr int kTotal = 2000;
    WorkProgress progress(TextResourceLoader::LoadStringW(TextId::ImportMenuItem), L"contacts.csv",
                          [](int& done, int& total) {
                              // About as long as the store takes to add an entry; the bar then
                              // holds still so that a screenshot can settle.
                              Sleep(1);
                              total = kTotal;
                              if (done < kTotal * 2 / 5)
                                  ++done;
                              return true;
                          });
    progress.Run(nullptr, TextResourceLoader::IsRightToLeftLanguage());
    return 0;
}
