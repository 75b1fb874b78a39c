/*
 * Loads wldap32 once and keeps the addresses of the LDAP functions the directory code calls, so
 * that the library is loaded only when a directory connection is first needed. Load resolves each
 * export by name into a WldapApi, Get keeps that one table for the life of the process, and
 * Complete tells callers whether every function was found. Callers check Complete before making
 * any call through the table, as WinLdapConnection::Connect does.
 */
#include "WldapApi.h"

#include "platform/SystemLibrary.h"

namespace pb {
namespace {

// Each ResolveExport pairs an export name with the member of the same name, whose declared
// signature must match that export. A member that is never assigned keeps its null default, which
// Complete then reports.
WldapApi Load() {
    WldapApi api;
    const HMODULE module = LoadSystemLibrary(L"wldap32.dll");
    ResolveExport(module, "ldap_initW", api.ldap_initW);
    ResolveExport(module, "ldap_sslinitW", api.ldap_sslinitW);
    ResolveExport(module, "ldap_set_optionW", api.ldap_set_optionW);
    ResolveExport(module, "ldap_get_optionW", api.ldap_get_optionW);
    ResolveExport(module, "ldap_connect", api.ldap_connect);
    ResolveExport(module, "ldap_start_tls_sW", api.ldap_start_tls_sW);
    ResolveExport(module, "ldap_simple_bindW", api.ldap_simple_bindW);
    ResolveExport(module, "ldap_result", api.ldap_result);
    ResolveExport(module, "ldap_abandon", api.ldap_abandon);
    ResolveExport(module, "ldap_parse_resultW", api.ldap_parse_resultW);
    ResolveExport(module, "ldap_search_ext_sW", api.ldap_search_ext_sW);
    ResolveExport(module, "ldap_create_page_controlW", api.ldap_create_page_controlW);
    ResolveExport(module, "ldap_parse_page_controlW", api.ldap_parse_page_controlW);
    ResolveExport(module, "ldap_control_freeW", api.ldap_control_freeW);
    ResolveExport(module, "ldap_controls_freeW", api.ldap_controls_freeW);
    ResolveExport(module, "ldap_first_entry", api.ldap_first_entry);
    ResolveExport(module, "ldap_next_entry", api.ldap_next_entry);
    ResolveExport(module, "ldap_get_dnW", api.ldap_get_dnW);
    ResolveExport(module, "ldap_first_attributeW", api.ldap_first_attributeW);
    ResolveExport(module, "ldap_next_attributeW", api.ldap_next_attributeW);
    ResolveExport(module, "ldap_get_values_lenW", api.ldap_get_values_lenW);
    ResolveExport(module, "ldap_value_free_len", api.ldap_value_free_len);
    ResolveExport(module, "ldap_memfreeW", api.ldap_memfreeW);
    ResolveExport(module, "ber_free", api.ber_free);
    ResolveExport(module, "ber_bvfree", api.ber_bvfree);
    ResolveExport(module, "ldap_msgfree", api.ldap_msgfree);
    ResolveExport(module, "ldap_unbind", api.ldap_unbind);
    ResolveExport(module, "ldap_err2stringW", api.ldap_err2stringW);
    ResolveExport(module, "LdapGetLastError", api.LdapGetLastError);
    return api;
}

} // namespace

// All 29 pointers are needed: one missing one makes the whole table unusable. The connection code
// then refuses to open at all, rather than failing partway through a search.
bool WldapApi::Complete() const {
    return ldap_initW && ldap_sslinitW && ldap_set_optionW && ldap_get_optionW && ldap_connect &&
           ldap_start_tls_sW && ldap_simple_bindW && ldap_result && ldap_abandon && ldap_parse_resultW &&
           ldap_search_ext_sW && ldap_create_page_controlW && ldap_parse_page_controlW &&
           ldap_control_freeW && ldap_controls_freeW && ldap_first_entry && ldap_next_entry && ldap_get_dnW &&
           ldap_first_attributeW && ldap_next_attributeW && ldap_get_values_lenW && ldap_value_free_len &&
           ldap_memfreeW && ber_free && ber_bvfree && ldap_msgfree && ldap_unbind && ldap_err2stringW &&
           LdapGetLastError;
}

// The function-local static is initialized on the first call only, which C++ makes thread-safe.
// Every later call returns that same table, so a library that failed to load is not tried again.
const WldapApi& WldapApi::Get() {
    static const WldapApi api = Load();
    return api;
}

} // namespace pb
