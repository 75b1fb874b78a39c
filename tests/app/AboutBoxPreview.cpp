// Shows the about box on its own, as the main window's About command does, in the language of
// the user's texts; for screenshots (tools/screenshot with PB_SCREENSHOT_PROGRAM) and for looking
// at the box by hand. Not a test: it waits for a person to close it.
#include <windows.h>

#include "ui/Application.h"
#include "ui/help/CAboutDlg.h"
#include "app/Startup.h"
#include "platform/TextResourceLoader.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    Application::Current().instance = instance;
    Startup::LoadTextLibrary(Startup::ReadOptions(commandLine));
    ShowAboutBox(nullptr, TextResourceLoader::IsRightToLeftLanguage());
    return 0;
}
