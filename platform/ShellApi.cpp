/*
 * Resolves three shell32 exports once into a process-lifetime table; a missing library or export
 * leaves that member null.
 */
#include "platform/ShellApi.h"

#include "platform/SystemLibrary.h"

namespace {

ShellApi Load() {
    ShellApi api;
    const HMODULE module = pb::LoadSystemLibrary(L"shell32.dll");
    pb::ResolveExport(module, "DragQueryFileW", api.DragQueryFileW);
    pb::ResolveExport(module, "DragFinish", api.DragFinish);
    pb::ResolveExport(module, "ShellExecuteW", api.ShellExecuteW);
    return api;
}

} // namespace

const ShellApi& ShellApi::Get() {
    // A function-local static is built on the first call only, with thread-safe initialization.
    static const ShellApi api = Load();
    return api;
}
