/*
 * Builds the activation context from the executable's own manifest resource once and caches the
 * handle for the rest of the process.
 */
#include "platform/ManifestActivationContext.h"

namespace pb {
namespace {

HANDLE CreateManifestContext() {
    HMODULE exe = GetModuleHandleW(nullptr);
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(exe, path, MAX_PATH);
    // A zero length means failure, and a length of MAX_PATH means the path was cut off; either way
    // there is no context.
    if (length == 0 || length >= MAX_PATH)
        return INVALID_HANDLE_VALUE;
    ACTCTXW context = {};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = path;
    context.hModule = exe;
    context.lpResourceName = MAKEINTRESOURCEW(1);
    // Asking must not disturb the caller's error code.
    const DWORD error = GetLastError();
    HANDLE handle = CreateActCtxW(&context);
    SetLastError(error);
    return handle;
}

} // namespace

HANDLE ManifestActivationContext::Get() {
    // Created on the first call only. A failure is cached as well, so later calls return
    // INVALID_HANDLE_VALUE without retrying.
    static const HANDLE context = CreateManifestContext();
    return context;
}

} // namespace pb
