#include <windows.h>

#include "app/Startup.h"

// The wide entry point: the command line stays wide, so paths outside the ANSI code page
// reach the program intact.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    return Startup::Run(instance, commandLine);
}
