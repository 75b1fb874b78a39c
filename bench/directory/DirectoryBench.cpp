// The company directory's search without any window: the back end of this build (libldap
// natively, wldap32 under Wine) against a private slapd holding 10,000 people, one open
// connection searched again and again, as the window's search thread does. It is the part of a
// keystroke's cost that the window cannot shorten; directory_ui_bench times the whole keystroke.
// Usage: directory_bench [--runs N] [--page N]
#include "bench/directory/DirectorySearchCases.h"
#include "bench/directory/BenchLdapServer.h"
#include "directory/DirectoryConnection.h"
#include "directory/DirectorySearch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    int runs = 15;
    int pageSize = 200; // the search's own default
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--page") == 0)
            pageSize = std::max(1, std::atoi(argv[i + 1]));
    }

    bench_directory::BenchLdapServer server;
    const pb::DirectorySettings settings = server.Settings();
    pb::DirectoryUrl url;
    const auto connection = server.Connect(settings, url);
    if (!connection)
        return 1;

    std::printf("%d people; back end alone, pages of %d, %d runs each, median (min-max) ms\n", bench_directory::kPeople,
                pageSize, runs);
    for (const bench_directory::SearchCase& c : bench_directory::kSearchCases) {
        const std::string text = std::string(c.before) + c.typed;
        std::vector<double> times;
        size_t rows = 0;
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const pb::DirectoryResult result = pb::SearchDirectory(*connection, url, settings, text, nullptr, {}, pageSize);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (result.status != pb::DirectoryStatus::Ok) {
                std::fprintf(stderr, "\"%s\" failed: %s\n", text.c_str(), result.detail.c_str());
                return 1;
            }
            rows = result.people.size() + result.groups.size();
        }
        const bench_directory::Figures f = bench_directory::FiguresOf(times);
        std::printf("%-26s \"%s\": %zu rows  %.1f (%.1f-%.1f)\n", c.label, text.c_str(), rows, f.median, f.min,
                    f.max);
    }
    connection->Close();
    return 0;
}
