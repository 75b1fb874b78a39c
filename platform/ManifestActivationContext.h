#pragma once
// The activation context of the program's own manifest (resource 1 of the executable), which
// asks for version 6 of the common controls. Windows, dialogs, window classes and the common
// file dialogs are created within it (see ActivationScope).

#include <windows.h>

namespace pb {

class ManifestActivationContext {
public:
    // The context, created at the first call (thread-safe) and kept for the life of the
    // process; INVALID_HANDLE_VALUE when the executable has no manifest (test programs).
    static HANDLE Get();
    static bool IsAvailable() { return Get() != INVALID_HANDLE_VALUE; }
};

} // namespace pb
