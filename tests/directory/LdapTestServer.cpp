#include "LdapTestServer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testing_support {
namespace {

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Script() {
    return Quoted(std::string(PB_SOURCE_DIR) + "/tools/test-ldap-server");
}

// What a command printed on standard output and error; its exit code in `code`.
std::string Run(const std::string& command, int& code) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        code = -1;
        return out;
    }
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    code = ::pclose(pipe);
    return out;
}

} // namespace

LdapTestServer::LdapTestServer(const std::vector<std::string>& options) {
    // The client library reads no ldap.conf or .ldaprc of this machine's or this user's: the
    // tests see the server as the script made it, whatever a developer has configured.
    ::setenv("LDAPNOINIT", "1", 1);
    std::string pattern = (std::filesystem::temp_directory_path() / "pb-ldap-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        output_ = "no temporary folder";
        return;
    }
    folder_ = pattern;
    std::string command = Script() + " start " + Quoted(folder_);
    for (const std::string& option : options)
        command += " " + Quoted(option);
    int code = 0;
    output_ = Run(command, code);
    if (code == 0 && output_.rfind("ldap://", 0) == 0)
        url_ = output_.substr(0, output_.find('\n'));
}

LdapTestServer::~LdapTestServer() {
    Stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::string LdapTestServer::LdapsUrl() const {
    std::ifstream in(folder_ + "/ldaps-url");
    std::string url;
    std::getline(in, url);
    return url;
}

void LdapTestServer::Stop() {
    if (folder_.empty())
        return;
    int code = 0;
    Run(Script() + " stop " + Quoted(folder_), code);
}

} // namespace testing_support
