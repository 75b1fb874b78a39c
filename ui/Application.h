#pragma once
// Process-wide state of the program: written during start-up, before the main window exists,
// and only read afterwards, on the user-interface thread.
#include <windows.h>

#include <memory>
#include <string>

class ResourceLoader;

class Application {
public:
    static Application& Current();

    HINSTANCE instance = nullptr;
    std::wstring applicationName; // the application name text; window class, title, registry key
    std::wstring helpPath;        // may be blank; %s stands for the help topic
    HWND ownerWindow = nullptr;   // hidden; receives the main window's close request
    HWND mainWindow = nullptr;    // the modeless main dialog

    // The language text library that start-up loaded (owned).
    ResourceLoader& TextLibrary();

    // Releases what start-up set up (texts, library), for the end of the process and for tests.
    void Reset();

private:
    Application();
    ~Application();
    std::unique_ptr<ResourceLoader> textLibrary_;
};
