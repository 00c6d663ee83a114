// Launch-to-mapped time of Zorvane beside a bare Qt window with the same
// nineteen controls, both started the same way: spawned, timed until the
// X server reports their top-level window mapped, then closed. The runs
// alternate so that both see the same machine. Prints the medians.
//
//   bench_startup [RUNS]     (under an X server, e.g. run_under_xvfb.sh)
#include "xprobe.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Program
{
    const char *label;
    const char *path;
    const char *title;
    std::vector<double> ms;
};

// One launch; a negative time when the window never mapped.
double launchToMapped(XProbe &X, const Program &P)
{
    char *argv[] = {const_cast<char *>(P.path), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, P.path, nullptr, nullptr, argv, environ) != 0)
        return -1;
    const xcb_window_t window = X.waitForMapped(P.title, std::chrono::seconds(30));
    const auto mapped = std::chrono::steady_clock::now();
    if (window)
        X.requestClose(window);
    else
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!window)
        return -1;
    return std::chrono::duration<double, std::milli>(mapped - start).count();
}

double median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    const size_t n = V.size();
    return n % 2 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    XProbe x;
    if (!x.connected()) {
        std::fprintf(stderr, "bench_startup: no X display (run it under run_under_xvfb.sh)\n");
        return 1;
    }
    std::vector<Program> programs{
        {"zorvane", ZORVANE_BINARY, "Zorvane", {}},
        {"bare Qt window, 19 controls", BARE_WINDOW_BINARY, "Bare", {}},
    };
    // One unmeasured round warms the caches for both.
    for (Program &p : programs)
        launchToMapped(x, p);
    for (int i = 0; i < runs; ++i)
        for (Program &p : programs) {
            const double ms = launchToMapped(x, p);
            if (ms < 0) {
                std::fprintf(stderr, "bench_startup: %s did not map its window\n", p.label);
                return 1;
            }
            p.ms.push_back(ms);
        }
    std::printf("launch to window mapped, median of %d runs:\n", runs);
    for (const Program &p : programs)
        std::printf("  %-28s %7.1f ms   (min %.1f, max %.1f)\n", p.label, median(p.ms),
                    *std::min_element(p.ms.begin(), p.ms.end()), *std::max_element(p.ms.begin(), p.ms.end()));
    std::printf("  ratio zorvane / bare         %7.2f\n", median(programs[0].ms) / median(programs[1].ms));
    return 0;
}
