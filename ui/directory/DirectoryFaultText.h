#pragma once
// The one message a failed search of the company directory gives the person: what happened, with
// the server it happened at (the base DN too when that is what the server lacks, the address
// itself when it cannot be read), from the text library.
#include <string>

#include "directory/DirectoryTypes.h"

// `url`: the directory's address as the settings or the command line give it (UTF-8); `detail`:
// the server's own words, for a refusal that has no text of its own.
std::wstring DirectoryFaultText(pb::DirectoryStatus status, const std::string& url,
                                const std::string& detail);

// The server as the messages name it (ldap://host:port), or the address as given when it cannot
// be read.
std::wstring DirectoryServerName(const std::string& url);
