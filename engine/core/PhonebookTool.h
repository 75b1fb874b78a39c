#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace pbengine {

// pbtool: create, inspect, check and fill phonebooks from the command line (see
// engine/README.md). Texts come in and go out as UTF-8; answers the process exit code.
int RunPhonebookTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err);

std::u16string FromUtf8(const std::string& text);
std::string ToUtf8(const std::u16string& text);

} // namespace pbengine
