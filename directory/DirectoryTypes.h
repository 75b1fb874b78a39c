#pragma once
// What a company directory search gives and how it can end. Portable: every text is UTF-8, as
// the directory protocol carries it; the windows convert through the text layer.
#include <cstddef>
#include <string>
#include <vector>

namespace pb {

// How a connection, a bind or a search ended. One value per message the person reads.
enum class DirectoryStatus {
    Ok,
    BadAddress,     // the URL is not an ldap:// or ldaps:// URL this program can use
    Unreachable,    // no server answered at that address within the time allowed
    BindRefused,    // the server refused the user and password (or the anonymous bind)
    TlsFailed,      // ldaps:// or StartTLS: no secure connection (certificate refused, no TLS)
    ConnectionLost, // the server went away in the middle of a search
    TimedOut,       // the server stopped answering within the time allowed
    BaseNotFound,   // the URL's base DN does not exist on that server
    ServerError,    // any other refusal of the server (its message kept in `detail`)
    Cancelled,      // a newer search took this one's place
};

// One person with a fax number, with the fields a phonebook entry has.
struct DirectoryPerson {
    std::string dn;
    std::string name;
    std::string fax;
    std::string organization;
    std::string phone;
    std::string email;
};

// A group whose members (people with a fax number) are listed; `members` index into the
// result's `people` (members that did not match the typed text are added to `people` too, after
// those that did).
struct DirectoryGroup {
    std::string dn;
    std::string name;
    std::vector<size_t> members;
};

struct DirectoryResult {
    DirectoryStatus status = DirectoryStatus::Ok;
    std::string detail; // the server's own words, for the details of a ServerError
    std::vector<DirectoryPerson> people;
    // The first `matched` people matched the typed text; those after them are members of the
    // groups, read for their groups only.
    size_t matched = 0;
    std::vector<DirectoryGroup> groups;
    // The answer was cut, by the server's size limit or by ours: the window says "first N
    // shown, type more to narrow".
    bool truncated = false;
};

} // namespace pb
