// From start to the frame mapped on the X server: zeva against a Qt widgets hello world, the two
// started in turn in the same run on the display of $DISPLAY (best a virtual one without a
// window manager: tests/support/with_x_server.sh 1600x1000 build/bench/start_bench). The time runs
// from the fork to the X server's MapNotify of the window with the program's title; prints the
// median of each and their ratio. ZEVA_START_PROGRAM=PATH times another build of zeva (an older
// one, for a figure before a change).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string titleOf(xcb_connection_t* x, xcb_window_t window) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(x, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, cookie, nullptr), &std::free);
    if (!reply) return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

// Starts the program and waits for its window titled title to be mapped: milliseconds, or a
// negative number when it does not come within ten seconds.
double startToMapped(xcb_connection_t* x, const std::vector<std::string>& command,
                     const std::string& title, const std::string& folder) {
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        std::vector<char*> argv;
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    double ms = -1;
    while (Clock::now() - start < std::chrono::seconds(10)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(x), &std::free);
        if (!event) {
            if (xcb_connection_has_error(x)) break;
            ::usleep(100);
            continue;
        }
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
        const auto mapped = Clock::now();
        if (titleOf(x, map->window) == title) {
            ms = std::chrono::duration<double, std::milli>(mapped - start).count();
            break;
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Events of the window going away are of no interest.
    xcb_flush(x);
    ::usleep(20000);
    while (xcb_generic_event_t* e = xcb_poll_for_event(x)) std::free(e);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartToFrameMapped(benchmark::State& state) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        state.SkipWithError("no X display: run under tests/support/with_x_server.sh 1600x1000");
        return;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    // A folder of its own: no transit.mxf is read at start, and no saved frame geometry is
    // found, so the frame opens maximized as on a first start.
    const std::string folder = std::filesystem::temp_directory_path() / ("zeva-start-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder + "/zeva");
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    const char* other = std::getenv("ZEVA_START_PROGRAM");
    const std::vector<std::string> zeva = {other && *other ? other : ZEVA_PROGRAM, "--data-dir",
                                           folder + "/zeva"};
    const std::vector<std::string> hello = {HELLO_PROGRAM};

    const int rounds = static_cast<int>(state.range(0));
    std::vector<double> zevaMs, helloMs;
    for (auto _ : state) {
        // One start of each untimed, so that both find their files in the page cache.
        startToMapped(x, hello, "Hello", folder);
        startToMapped(x, zeva, "ZEVA  (ZEVA)", folder);
        for (int i = 0; i < rounds; ++i) {
            helloMs.push_back(startToMapped(x, hello, "Hello", folder));
            zevaMs.push_back(startToMapped(x, zeva, "ZEVA  (ZEVA)", folder));
        }
        state.SetIterationTime(median(zevaMs) / 1000);
    }
    if (std::count_if(zevaMs.begin(), zevaMs.end(), [](double ms) { return ms < 0; }) +
            std::count_if(helloMs.begin(), helloMs.end(), [](double ms) { return ms < 0; }) > 0)
        state.SkipWithError("a window did not come within ten seconds");
    // Each round starts the two one after the other: the median of the rounds' ratios is
    // little moved by other work on the machine.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < zevaMs.size() && i < helloMs.size(); ++i) ratios.push_back(zevaMs[i] / helloMs[i]);
    state.counters["zeva_ms"] = median(zevaMs);
    state.counters["hello_ms"] = median(helloMs);
    state.counters["ratio"] = median(ratios);
    std::printf("start to frame mapped, median of %d: zeva %.1f ms, Qt hello world %.1f ms, ratio of the "
                "medians %.2f, median ratio of a round %.2f\n",
                rounds, median(zevaMs), median(helloMs), median(zevaMs) / median(helloMs), median(ratios));
    std::filesystem::remove_all(folder);
    xcb_disconnect(x);
}
BENCHMARK(BM_StartToFrameMapped)->Arg(31)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
