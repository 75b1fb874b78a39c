#pragma once
// Activates the program's manifest context for the lifetime of the object, around one call
// such as CreateDialogParamW, DialogBoxParamW, RegisterClassExW, CreateWindowExW or
// GetOpenFileNameW:
//
//     pb::ActivationScope scope;
//     HWND window = CreateWindowExW(...);
//
// The destructor deactivates and leaves the call's GetLastError value as the call set it.
// Without a manifest (test programs) nothing is activated and the call runs in the process's
// default context; IsActive() tells callers that must treat this as a failure (the file dialogs).

#include <windows.h>

namespace pb {

class ActivationScope {
public:
    ActivationScope();
    ~ActivationScope();
    ActivationScope(const ActivationScope&) = delete;
    ActivationScope& operator=(const ActivationScope&) = delete;

    bool IsActive() const { return active_; }

private:
    ULONG_PTR cookie_ = 0;
    bool active_ = false;
};

} // namespace pb
