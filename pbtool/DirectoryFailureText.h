#pragma once
// The one line pbtool's directory commands print when a search fails, naming what happened in
// the words of DirectoryStatus. Never the password: only the sign-in's DN is named.
#include <string>

#include "directory/DirectorySettings.h"
#include "directory/DirectoryTypes.h"

namespace pbengine {

// "directory: no server answered at ldap://127.0.0.1:1 within 5 s", without a line end.
std::string DirectoryFailureText(pb::DirectoryStatus status, const pb::DirectorySettings& settings,
                                 const std::string& detail);

} // namespace pbengine
