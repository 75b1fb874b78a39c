#pragma once
// One session with a directory server: the back end of a platform (libldap natively, wldap32
// on Windows) behind one portable interface. A connection is used by one thread at a time.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "directory/DirectorySettings.h"
#include "directory/DirectoryTypes.h"
#include "directory/DirectoryUrl.h"

namespace pb {

// One entry as the server sent it; attribute names lower-cased.
struct DirectoryRawEntry {
    std::string dn;
    std::vector<std::pair<std::string, std::vector<std::string>>> attributes;

    // The values of an attribute (case-insensitive name); nullptr when absent.
    const std::vector<std::string>* Values(std::string_view name) const;
};

enum class DirectoryScope { Base, Subtree };

struct DirectoryPage {
    std::vector<DirectoryRawEntry> entries;
    std::string cookie;          // empty after the last page
    bool sizeLimitHit = false;   // the server cut the answer (its own size limit)
};

class DirectoryConnection {
public:
    virtual ~DirectoryConnection() = default;

    // Connects, sets protocol version 3, does StartTLS when asked and binds (anonymously when
    // no user is given). The first operation proves the server is there: a dead server gives
    // Unreachable within the settings' time, not a hang.
    virtual DirectoryStatus Open(const DirectoryUrl& url, const DirectorySettings& settings,
                                 std::string& detail) = 0;

    // One page of a paged search (the paged-results control, RFC 2696): `cookie` empty for the
    // first page. A server without paging answers the whole search in one page. A `pageSize` of
    // 0 sends no paging control (a base-scope read of one entry). An entry the server's size
    // limit cut off sets `sizeLimitHit` with Ok; a base DN that does not exist is BaseNotFound.
    virtual DirectoryStatus SearchPage(const std::string& base, DirectoryScope scope, const std::string& filter,
                                       const std::vector<std::string>& attributes, int pageSize,
                                       const std::string& cookie, DirectoryPage& page, std::string& detail) = 0;

    // Ends a paged search early (sends the page size 0 the control asks for); harmless when none.
    virtual void AbandonPaging(const std::string& base, DirectoryScope scope, const std::string& filter,
                               const std::string& cookie) = 0;

    virtual void Close() = 0;
};

// The back end of this platform.
std::unique_ptr<DirectoryConnection> MakeDirectoryConnection();

} // namespace pb
