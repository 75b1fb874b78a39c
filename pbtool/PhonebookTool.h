#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "text/Utf8.h"

namespace pbengine {

// pbtool: create, inspect, check and fill phonebooks from the command line (see
// engine/README.md). Texts come in and go out as UTF-8; answers the process exit code.
int RunPhonebookTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err);

// Texts cross the command line as UTF-8, through the program's text layer.
using text::FromUtf8;
using text::ToUtf8;

} // namespace pbengine
