/*
 * Turns a failed directory search's status into the one message the person sees: each status picks
 * a format from the text library and fills it with the server named from the URL. A refusal with
 * no text of its own carries the server's detail, and Ok or Cancelled give an empty string.
 */
#include "ui/directory/DirectoryFaultText.h"

#include "directory/DirectoryUrl.h"
#include "lang/TextIds.h"
#include "platform/TextConversion.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"

namespace {

std::wstring Format(unsigned textId, std::initializer_list<pb::FormatArg> args) {
    return pb::FormatW(TextResourceLoader::LoadStringW(textId), args);
}

} // namespace

std::wstring DirectoryServerName(const std::string& url) {
    const auto parsed = pb::ParseDirectoryUrl(url);
    // An address that cannot be parsed is named as given rather than as a server URI.
    return pb::FromUtf8(parsed ? parsed->ServerUri() : url);
}

std::wstring DirectoryFaultText(pb::DirectoryStatus status, const std::string& url,
                                const std::string& detail) {
    using pb::DirectoryStatus;
    const std::wstring server = DirectoryServerName(url);
    switch (status) {
    case DirectoryStatus::BadAddress:
        // The whole address, since no server can be read from it.
        return Format(TextId::DirectoryBadAddressFormat, {pb::FromUtf8(url)});
    case DirectoryStatus::Unreachable:
        return Format(TextId::DirectoryUnreachableFormat, {server});
    case DirectoryStatus::BindRefused:
        return Format(TextId::SignInRefusedFormat, {server});
    case DirectoryStatus::TlsFailed:
        return Format(TextId::DirectoryTlsFailedFormat, {server});
    case DirectoryStatus::ConnectionLost:
        return Format(TextId::DirectoryConnectionLostFormat, {server});
    case DirectoryStatus::TimedOut:
        return Format(TextId::DirectoryTimedOutFormat, {server});
    case DirectoryStatus::BaseNotFound: {
        // Parsed again for its base DN; an unparsed address gives an empty base DN.
        const auto parsed = pb::ParseDirectoryUrl(url);
        return Format(TextId::DirectoryBaseNotFoundFormat,
                      {server, pb::FromUtf8(parsed ? parsed->baseDn : "")});
    }
    case DirectoryStatus::Ok:
    case DirectoryStatus::Cancelled:
        // Empty: there is nothing to tell.
        return {};
    case DirectoryStatus::ServerError:
    // Any status not named above is told as a server error with the server's own words.
    default:
        return Format(TextId::DirectoryServerErrorFormat, {server, pb::FromUtf8(detail)});
    }
}
