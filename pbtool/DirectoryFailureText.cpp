/*
 * Builds the one-line English text that describes a directory search's status, naming the server,
 * the timeout, the sign-in used and any detail the caller has.
 */
#include "pbtool/DirectoryFailureText.h"

#include "directory/DirectoryUrl.h"

namespace pbengine {

std::string DirectoryFailureText(pb::DirectoryStatus status, const pb::DirectorySettings& settings,
                                 const std::string& detail) {
    auto url = pb::ParseDirectoryUrl(settings.url);
    // The server part of the parsed URL, or the setting as written when it does not parse.
    const std::string server = url ? url->ServerUri() : settings.url;
    // A timeout of 10 reads as "10 s".
    const std::string seconds = std::to_string(settings.timeoutSeconds) + " s";
    const std::string who = settings.credentials.bindDn.empty()
                                ? "the anonymous sign-in"
                                : "the sign-in of " + settings.credentials.bindDn;
    // The detail is added in parentheses only when there is one; otherwise nothing is added.
    const std::string because = detail.empty() ? "" : " (" + detail + ")";
    std::string text = "directory: ";
    switch (status) {
    case pb::DirectoryStatus::Ok:
        return text + "no failure";
    case pb::DirectoryStatus::BadAddress:
        return text + "not an ldap:// or ldaps:// URL this program can use: " + settings.url;
    case pb::DirectoryStatus::Unreachable:
        return text + "no server answered at " + server + " within " + seconds;
    case pb::DirectoryStatus::BindRefused:
        return text + "the server at " + server + " refused " + who + because;
    case pb::DirectoryStatus::TlsFailed:
        return text + "no secure connection to " + server + because;
    case pb::DirectoryStatus::ConnectionLost:
        return text + "the server at " + server + " went away in the middle of the search";
    case pb::DirectoryStatus::TimedOut:
        return text + "the server at " + server + " stopped answering for " + seconds;
    case pb::DirectoryStatus::BaseNotFound:
        // When the URL did not parse, no entry name follows.
        return text + "the server at " + server + " has no entry " + (url ? url->baseDn : std::string());
    case pb::DirectoryStatus::ServerError:
        return text + "the server at " + server + " refused the search" + because;
    case pb::DirectoryStatus::Cancelled:
        return text + "the search was cancelled";
    }
    // Reached only for a status value outside the enumerators listed.
    return text + "failed";
}

} // namespace pbengine
