#pragma once
// A search of the company directory as the windows and pbtool ask for it: the typed text in,
// people and groups out, page by page, over one open connection. Portable.
#include <atomic>
#include <functional>
#include <string>

#include "directory/DirectoryConnection.h"

namespace pb {

// Told of each page as it arrives (on the searching thread): the people and groups found so
// far, the newest at the end. Return false to stop.
// The size of a search's first page, whatever the pages after it: the first rows come quickly.
constexpr int kFirstPageSize = 50;

using DirectoryProgress = std::function<bool(const DirectoryResult& soFar)>;

// Runs one search: pages of `pageSize` until the settings' limit, the server's end or its size
// limit, mapping each entry through the attribute map and cutting nothing (the caller cuts to
// the phonebook's widths). Groups get their members that have a fax number. `stop` is read
// between pages: once set, the search ends with Cancelled and the server's paging is released.
DirectoryResult SearchDirectory(DirectoryConnection& connection, const DirectoryUrl& url,
                                const DirectorySettings& settings, const std::string& typed,
                                const std::atomic<bool>* stop = nullptr,
                                const DirectoryProgress& progress = {}, int pageSize = 200);

} // namespace pb
