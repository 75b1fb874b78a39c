/*
 * Activates the manifest context, when one exists, for the object's lifetime, keeping the thread's
 * last-error code unchanged across both activation and deactivation.
 */
#include "platform/ActivationScope.h"

#include "platform/ManifestActivationContext.h"

namespace pb {

ActivationScope::ActivationScope() {
    const HANDLE context = ManifestActivationContext::Get();
    if (context == INVALID_HANDLE_VALUE)
        return;
    const DWORD error = GetLastError();
    // When activation fails, active_ stays false, so the destructor deactivates only a cookie that
    // was really handed out.
    active_ = ActivateActCtx(context, &cookie_) != FALSE;
    SetLastError(error);
}

ActivationScope::~ActivationScope() {
    if (!active_)
        return;
    const DWORD error = GetLastError();
    DeactivateActCtx(0, cookie_);
    SetLastError(error);
}

} // namespace pb
