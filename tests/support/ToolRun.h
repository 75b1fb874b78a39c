#pragma once
// pbtool's commands run inside the test, as its command line runs them: the arguments, standard
// input, and what it printed and answered.
#include <sstream>
#include <string>
#include <vector>

#include "pbtool/PhonebookTool.h"

namespace testing_support {

struct ToolRun {
    int code;
    std::string out, err;
};

inline ToolRun Tool(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = pbengine::RunPhonebookTool(args, in, out, err);
    return {code, out.str(), err.str()};
}

} // namespace testing_support
