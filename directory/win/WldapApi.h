#pragma once
// The functions of wldap32.dll the directory uses, resolved on first use instead of imported:
// only a directory search needs them, and importing wldap32 would load it (and what it imports:
// Winsock, the security packages) at every start of the program.
#include <windows.h>

#include <winldap.h>
#include <winber.h>

namespace pb {

struct WldapApi {
    LDAP*(__cdecl* ldap_initW)(PWCHAR, ULONG) = nullptr;
    LDAP*(__cdecl* ldap_sslinitW)(PWCHAR, ULONG, int) = nullptr;
    ULONG(__cdecl* ldap_set_optionW)(LDAP*, int, const void*) = nullptr;
    ULONG(__cdecl* ldap_get_optionW)(LDAP*, int, void*) = nullptr;
    ULONG(__cdecl* ldap_connect)(LDAP*, l_timeval*) = nullptr;
    ULONG(__cdecl* ldap_start_tls_sW)(LDAP*, PULONG, LDAPMessage**, PLDAPControlW*, PLDAPControlW*) = nullptr;
    ULONG(__cdecl* ldap_simple_bindW)(LDAP*, PWCHAR, PWCHAR) = nullptr;
    ULONG(__cdecl* ldap_result)(LDAP*, ULONG, ULONG, l_timeval*, LDAPMessage**) = nullptr;
    ULONG(__cdecl* ldap_abandon)(LDAP*, ULONG) = nullptr;
    ULONG(__cdecl* ldap_parse_resultW)
    (LDAP*, LDAPMessage*, ULONG*, PWCHAR*, PWCHAR*, PWCHAR**, PLDAPControlW**, BOOLEAN) = nullptr;
    ULONG(__cdecl* ldap_search_ext_sW)
    (LDAP*, PWCHAR, ULONG, PWCHAR, PWCHAR*, ULONG, PLDAPControlW*, PLDAPControlW*, l_timeval*, ULONG,
     LDAPMessage**) = nullptr;
    ULONG(__cdecl* ldap_create_page_controlW)(LDAP*, ULONG, berval*, UCHAR, PLDAPControlW*) = nullptr;
    ULONG(__cdecl* ldap_parse_page_controlW)(LDAP*, PLDAPControlW*, ULONG*, berval**) = nullptr;
    ULONG(__cdecl* ldap_control_freeW)(LDAPControlW*) = nullptr;
    ULONG(__cdecl* ldap_controls_freeW)(LDAPControlW**) = nullptr;
    LDAPMessage*(__cdecl* ldap_first_entry)(LDAP*, LDAPMessage*) = nullptr;
    LDAPMessage*(__cdecl* ldap_next_entry)(LDAP*, LDAPMessage*) = nullptr;
    PWCHAR(__cdecl* ldap_get_dnW)(LDAP*, LDAPMessage*) = nullptr;
    PWCHAR(__cdecl* ldap_first_attributeW)(LDAP*, LDAPMessage*, BerElement**) = nullptr;
    PWCHAR(__cdecl* ldap_next_attributeW)(LDAP*, LDAPMessage*, BerElement*) = nullptr;
    berval**(__cdecl* ldap_get_values_lenW)(LDAP*, LDAPMessage*, PWCHAR) = nullptr;
    ULONG(__cdecl* ldap_value_free_len)(berval**) = nullptr;
    VOID(__cdecl* ldap_memfreeW)(PWCHAR) = nullptr;
    VOID(__cdecl* ber_free)(BerElement*, INT) = nullptr;
    VOID(__cdecl* ber_bvfree)(berval*) = nullptr;
    ULONG(__cdecl* ldap_msgfree)(LDAPMessage*) = nullptr;
    ULONG(__cdecl* ldap_unbind)(LDAP*) = nullptr;
    PWCHAR(__cdecl* ldap_err2stringW)(ULONG) = nullptr;
    ULONG(__cdecl* LdapGetLastError)() = nullptr;

    // True when every function was found.
    bool Complete() const;

    // The table, loaded on the first call; members are null when wldap32 cannot be loaded.
    static const WldapApi& Get();
};

} // namespace pb
