#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include "platform/NetworkInterfaces.h"

#include "platform/SystemLibrary.h"

#include <cstdint>
#include <vector>

namespace {

using GetAdaptersAddressesFunction = ULONG(WINAPI*)(ULONG, ULONG, PVOID, PIP_ADAPTER_ADDRESSES, PULONG);

// Taken from the IP helper on the first question instead of imported: only a help page on the web
// asks, and the import loaded the IP helper and its DNS and network-store libraries at every start.
GetAdaptersAddressesFunction GetAdaptersAddressesOnce() {
    static const GetAdaptersAddressesFunction function = [] {
        GetAdaptersAddressesFunction resolved = nullptr;
        pb::ResolveExport(pb::LoadSystemLibrary(L"iphlpapi.dll"), "GetAdaptersAddresses", resolved);
        return resolved;
    }();
    return function;
}

} // namespace

bool NetworkInterfaces::CanUserAccessInternet() {
    const GetAdaptersAddressesFunction getAdaptersAddresses = GetAdaptersAddressesOnce();
    if (getAdaptersAddresses == nullptr)
        return false;
    const ULONG flags = GAA_FLAG_INCLUDE_GATEWAYS | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                        GAA_FLAG_SKIP_DNS_SERVER | GAA_FLAG_SKIP_FRIENDLY_NAME;
    ULONG size = 16 * 1024;
    std::vector<std::uint64_t> buffer; // aligned for the adapter records
    ULONG status = ERROR_BUFFER_OVERFLOW;
    // The list may grow between calls: retry with the size the system asks for.
    for (int attempt = 0; attempt < 4 && status == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.assign(size / sizeof(std::uint64_t) + 1, 0);
        status = getAdaptersAddresses(AF_UNSPEC, flags, nullptr,
                                      reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (status != ERROR_SUCCESS)
        return false;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
         adapter = adapter->Next) {
        if (adapter->OperStatus == IfOperStatusUp && adapter->IfType != IF_TYPE_SOFTWARE_LOOPBACK &&
            adapter->FirstGatewayAddress != nullptr)
            return true;
    }
    return false;
}
