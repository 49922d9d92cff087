// The smallest useful front end: writes the names file of a run into its own folder, runs the
// analysis there, follows the progress file, turns Ctrl-C into a stop request and reports the
// final status.
//
//   pilecap INPUT [--out DIR]
//
// The exit status is the run's status word (0 only for a completed analysis).

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "pilecap/pilecap.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kVersion = "pilecap 1.0";
constexpr std::size_t kNameWidth = 256;

// Names-file records 5 to 28: the extension of each output, or "" for the input itself.
struct RunFile {
    const char* role;
    const char* ext;
};
constexpr RunFile kRunFiles[] = {
    {"input data file", ""},
    {"input echo report", ".echo"},
    {"results report", ".results"},
    {"summary report", ".summary"},
    {"plot output file", ".plot"},
    {"runtime log", ".log"},
    {"status file", ".status"},
    {"compact report", ".compact"},
    {"progress file", ".progress"},
    {"axial-curve report", ".axial"},
    {"cap flexibility scratch", ".flex.tmp"},
    {"cap point scratch", ".kpoint.tmp"},
    {"pile-top scratch", ".piletop.tmp"},
    {"stop-request file", ".stop"},
    {"pile stiffness file", ".pilestf"},
    {"equivalent-stiffness report", ".eqk"},
    {"warnings scratch", ".warn.tmp"},
    {"iteration trace", ".iter"},
    {"axial-response listing", ".axlist"},
    {"curve file", ".curves"},
    {"stiffness trace", ".trace"},
    {"case summary file", ".cases"},
    {"moment-curvature listing", ".mphi"},
    {"load-settlement curve dump", ".lsdump"},
};

std::atomic<bool> g_interrupted{false};
extern "C" void on_interrupt(int) { g_interrupted = true; }

int usage() {
    std::cerr << "usage: pilecap INPUT [--out DIR]\n";
    return 2;
}

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The final message as the run wrote it at the end of its log: the lines after the last
// record of five blanks, up to the timing lines.
std::vector<std::string> final_message(const fs::path& log) {
    std::ifstream in(log);
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l))
        lines.push_back(l);
    std::vector<std::string> msg;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (lines[i] == "     ") {
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                if (lines[j].rfind("     Execution Time", 0) == 0) break;
                msg.push_back(lines[j]);
            }
            break;
        }
    }
    return msg;
}

} // namespace

int main(int argc, char** argv) {
    std::string input_arg, out_arg;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out") {
            if (++i >= argc) return usage();
            out_arg = argv[i];
        } else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (input_arg.empty()) {
            input_arg = a;
        } else {
            return usage();
        }
    }
    if (input_arg.empty()) return usage();

    std::error_code ec;
    const fs::path input = fs::weakly_canonical(fs::absolute(input_arg), ec);
    if (ec || !fs::is_regular_file(input)) {
        std::cerr << "pilecap: cannot read the input data file " << input_arg << "\n";
        return 2;
    }
    const std::string stem = input.stem().string();
    const fs::path dir = out_arg.empty() ? input.parent_path() / (stem + ".run")
                                         : fs::weakly_canonical(fs::absolute(out_arg), ec);
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        std::cerr << "pilecap: cannot create the folder " << dir.string() << "\n";
        return 2;
    }
    if (input.string().size() > kNameWidth) {
        std::cerr << "pilecap: the input path is longer than " << kNameWidth
                  << " characters; move the input to a shorter path\n";
        return 2;
    }

    // Output names are relative to the run folder, where the analysis runs.
    std::vector<std::string> names;
    for (const auto& f : kRunFiles) {
        const std::string n = *f.ext == '\0' ? input.string() : stem + f.ext;
        if (*f.ext != '\0' && fs::weakly_canonical(dir / n, ec) == input) {
            std::cerr << "pilecap: the " << f.role << " would replace the input data file\n";
            return 2;
        }
        names.push_back(n);
    }
    {
        std::ofstream nf(dir / "Names.dat", std::ios::trunc);
        nf << kVersion << "\n"
           << "pilecap front end"
           << "\n"
           << ""
           << "\n"
           << ""
           << "\n";
        for (const auto& n : names)
            nf << n << "\n";
        if (!nf) {
            std::cerr << "pilecap: cannot write " << (dir / "Names.dat").string() << "\n";
            return 2;
        }
    }
    const fs::path stop = dir / (stem + ".stop");
    const fs::path progress = dir / (stem + ".progress");
    std::ofstream(stop, std::ios::trunc).flush(); // the front end owns the stop request

    const fs::path here = fs::current_path(ec);
    if (chdir(dir.c_str()) != 0) {
        std::cerr << "pilecap: cannot enter " << dir.string() << "\n";
        return 2;
    }

    std::signal(SIGINT, on_interrupt);
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        std::string last;
        bool stop_sent = false;
        while (!done) {
            if (g_interrupted && !stop_sent) {
                std::ofstream(stop, std::ios::trunc) << "1\n";
                stop_sent = true;
                std::cerr << "pilecap: stop requested, ending the run at its next check\n";
            }
            std::string now = read_all(progress);
            while (!now.empty() && (now.back() == '\n' || now.back() == ' '))
                now.pop_back();
            if (!now.empty() && now != last) {
                std::cerr << now << "\n";
                last = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });

    const int status = IVARNO(1);
    done = true;
    watcher.join();
    if (!here.empty() && chdir(here.c_str()) != 0) { /* only the message paths are affected */
    }

    for (const auto& l : final_message(dir / (stem + ".log")))
        std::cout << l << "\n";
    std::cout << "status " << status << "; reports in " << dir.string() << "\n";
    if (status == PILECAP_STATUS_COMPLETED) return 0;
    return status > 0 && status < 256 ? status : 1;
}
