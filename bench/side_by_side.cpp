// Runs side by side: the wall time of K front ends started together on the same 16 x 16 space
// group (each its own copy of the deck and its own folder), against the same K decks asking one
// thread each, the K runs with the runtime's passive wait policy set in their environment, and
// one run alone, also with each setting of the runtime given (a binding policy, places) in its
// environment. The group: vertical piles on a 3 m grid, 0.6 m diameter, 20 m long in 100
// segments, E 25 GPa, fixed heads under a rigid cap, 100 kN lateral per pile in 10 load steps,
// tolerance 1e-8, straight pile-head axial and torque curves; laterally an elastic subgrade
// (modulus 20 MN/m^2) or soft clay (c 25 kPa, effective unit weight 8 kN/m^3, e50 0.01).
//
//     build/bench/pilecap_side_by_side [--piles N] [--runs K] [--repeat R] [--soil linear|clay]
//                                      [--frontend PATH]... [--setting NAME=VALUE]...
//
// Defaults: 256 piles, 8 runs, 3 repeats, both soils, the front end of this build. Each
// front end given is measured in turn inside every repeat, so that builds compared see the same
// load on the machine; the figures are the medians over the repeats. With --runs 1 only the run
// alone is measured. Not part of the test suite: it takes the whole machine for a while.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_decks.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using pc::bench::GroupDeck;

GroupDeck study_group(int npile, bool clay, int threads) {
    GroupDeck g;
    g.npile = npile;
    g.threads = threads;
    g.spacing = 3.0;
    g.increments = 100;
    g.tol_cap = g.tol_pile = 1.0e-8;
    g.step = 0.1;
    g.vertical = 0.0;
    g.lateral_y = 100.0;
    g.lateral_z = 0.0;
    g.title = clay ? "SOFT CLAY" : "LINEAR";
    // 0.6 m, E 25 GPa, G = E / 2.4; I = pi d^4 / 64; GJ = G 2 I.
    g.section = {600.0, 10.4167e6, 282743.0, 6.3617e9, 1.3254e5, 1500.0, 900.0, 25.0e6, 1885.0};
    if (clay) {
        g.soil.code = 1;
        g.soil.top = g.soil.bottom = {8.0, 25.0, 0.0, 0.0, 0.0, 0.01};
    } else {
        g.soil.code = 12;
        g.soil.top = g.soil.bottom = {8.0, 0.0, 0.0, 20000.0};
    }
    return g;
}

struct Scenario {
    std::string name;
    int threads;         // the load case's request
    std::string setting; // NAME=VALUE set in the environment of the runs, or empty
    bool alone;
};

std::vector<Scenario> scenarios(const std::vector<std::string>& settings) {
    std::vector<Scenario> list = {
        {"together", 0, "", false},
        {"together, passive", 0, "OMP_WAIT_POLICY=passive", false},
        {"together, 1 thread each", 1, "", false},
        {"alone", 0, "", true},
    };
    for (const auto& s : settings)
        list.push_back({"alone, " + s, 0, s, true});
    return list;
}

// Starts the front end on each deck at once and waits for all of them: the wall time from the
// first start to the last end, or a negative time when a run did not complete.
double run_together(const std::string& frontend,
                    const std::vector<fs::path>& decks,
                    const std::string& setting) {
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (name.empty() || std::strncmp(*e, name.c_str(), name.size()) != 0)
            env_text.emplace_back(*e);
    if (!setting.empty()) env_text.push_back(setting);
    std::vector<char*> env;
    for (auto& s : env_text)
        env.push_back(s.data());
    env.push_back(nullptr);

    std::vector<std::string> outs;
    for (const auto& d : decks)
        outs.push_back(fs::path(d).replace_extension(".out").string());
    std::vector<pid_t> pids;
    bool ok = true;
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < decks.size(); ++k) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, outs[k].c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        std::string deck = decks[k].string();
        char* argv[] = {const_cast<char*>(frontend.c_str()), deck.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, frontend.c_str(), &fa, nullptr, argv, env.data()) == 0)
            pids.push_back(pid);
        else
            ok = false;
        posix_spawn_file_actions_destroy(&fa);
    }
    for (const pid_t pid : pids) {
        int st = 0;
        if (waitpid(pid, &st, 0) != pid || !WIFEXITED(st) || WEXITSTATUS(st) != 0) ok = false;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return ok ? s : -1.0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

int usage() {
    std::fprintf(stderr, "usage: pilecap_side_by_side [--piles N] [--runs K] [--repeat R] "
                         "[--soil linear|clay] [--frontend PATH]... [--setting NAME=VALUE]...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int npile = 256, runs = 8, repeat = 3;
    std::vector<bool> soils{false, true};
    std::vector<std::string> frontends, settings;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string v = argv[++i];
        if (a == "--piles") {
            npile = std::atoi(v.c_str());
        } else if (a == "--runs") {
            runs = std::atoi(v.c_str());
        } else if (a == "--repeat") {
            repeat = std::atoi(v.c_str());
        } else if (a == "--soil" && (v == "linear" || v == "clay")) {
            soils = {v == "clay"};
        } else if (a == "--frontend") {
            frontends.push_back(fs::absolute(v).string());
        } else if (a == "--setting" && v.find('=') != std::string::npos && v.front() != '=') {
            settings.push_back(v);
        } else {
            return usage();
        }
    }
    if (npile < 1 || npile > 2500 || runs < 1 || repeat < 1) return usage();
    if (frontends.empty()) frontends.push_back(PILECAP_FRONTEND);
    const std::vector<Scenario> cases = scenarios(settings);
    if (const char* w = std::getenv("OMP_WAIT_POLICY"))
        std::printf("note: OMP_WAIT_POLICY=%s is set for every run\n", w);

    const fs::path dir = fs::temp_directory_path() /
                         ("pilecap_side_by_side." + std::to_string(static_cast<long>(getpid())));
    fs::create_directories(dir);
    // decks[soil][threads] : one copy per run, each beside its own run folder.
    std::vector<std::vector<std::vector<fs::path>>> decks(2, std::vector<std::vector<fs::path>>(2));
    for (const bool clay : soils)
        for (const int threads : {0, 1}) {
            const std::string text = pc::bench::group_deck(study_group(npile, clay, threads));
            for (int k = 0; k < runs; ++k) {
                const fs::path p =
                    dir / ((clay ? "clay" : "linear") + std::string("-t") +
                           std::to_string(threads) + "-" + std::to_string(k) + ".dat");
                std::ofstream(p) << text;
                decks[clay][static_cast<std::size_t>(threads)].push_back(p);
            }
        }

    // times[soil][frontend][scenario] over the repeats
    const std::size_t ns = cases.size();
    std::vector<std::vector<std::vector<std::vector<double>>>> times(
        2, std::vector<std::vector<std::vector<double>>>(frontends.size(),
                                                         std::vector<std::vector<double>>(ns)));
    bool failed = false;
    for (int r = 0; r < repeat; ++r)
        for (const bool clay : soils)
            for (std::size_t s = 0; s < ns; ++s) {
                const Scenario& sc = cases[s];
                if (runs == 1 && !sc.alone) continue;
                auto list = decks[clay][static_cast<std::size_t>(sc.threads)];
                if (sc.alone) list.resize(1);
                for (std::size_t f = 0; f < frontends.size(); ++f) {
                    const double t = run_together(frontends[f], list, sc.setting);
                    if (t < 0.0) {
                        std::fprintf(stderr, "a run of %s did not complete (see %s)\n",
                                     frontends[f].c_str(), dir.c_str());
                        failed = true;
                    }
                    times[clay][f][s].push_back(t);
                }
            }

    std::printf("%d piles, %d runs together, median of %d (wall seconds)\n", npile, runs, repeat);
    std::printf("%-8s %-10s", "soil", "front end");
    for (const auto& sc : cases)
        if (runs > 1 || sc.alone) std::printf(" %24s", sc.name.c_str());
    if (runs > 1) std::printf(" %10s", "ratio");
    std::printf("\n");
    for (const bool clay : soils)
        for (std::size_t f = 0; f < frontends.size(); ++f) {
            std::printf("%-8s %-10zu", clay ? "clay" : "linear", f + 1);
            for (std::size_t s = 0; s < ns; ++s)
                if (runs > 1 || cases[s].alone) std::printf(" %24.2f", median(times[clay][f][s]));
            if (runs > 1)
                std::printf(" %10.2f", median(times[clay][f][0]) / median(times[clay][f][2]));
            std::printf("\n");
        }
    for (std::size_t f = 0; f < frontends.size(); ++f)
        std::printf("front end %zu: %s\n", f + 1, frontends[f].c_str());
    if (runs > 1) std::printf("ratio: together against together, 1 thread each\n");
    if (failed) return 1;
    fs::remove_all(dir);
    return 0;
}
