#pragma once
// What the directory tests against slapd share: one search from a URL to its result, and the
// names of a result's people, sorted, to compare with the people the test data holds.
#include <algorithm>
#include <string>
#include <vector>

#include "directory/DirectoryConnection.h"
#include "directory/DirectorySearch.h"

namespace testing_support {

// Opens a connection to `url` (in `settings`), searches for `typed` and closes it. A failed open
// is the result's status.
inline pb::DirectoryResult SearchAt(const pb::DirectorySettings& settings, const std::string& typed,
                                    int pageSize = 200, const pb::DirectoryProgress& progress = {}) {
    pb::DirectoryResult result;
    auto url = pb::ParseDirectoryUrl(settings.url);
    if (!url) {
        result.status = pb::DirectoryStatus::BadAddress;
        return result;
    }
    auto connection = pb::MakeDirectoryConnection();
    result.status = connection->Open(*url, settings, result.detail);
    if (result.status == pb::DirectoryStatus::Ok)
        result = pb::SearchDirectory(*connection, *url, settings, typed, nullptr, progress, pageSize);
    connection->Close();
    return result;
}

inline pb::DirectorySettings SettingsFor(const std::string& url) {
    pb::DirectorySettings settings;
    settings.url = url;
    return settings;
}

inline std::vector<std::string> SortedNames(const pb::DirectoryResult& result) {
    std::vector<std::string> names;
    for (const pb::DirectoryPerson& person : result.people)
        names.push_back(person.name);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testing_support
