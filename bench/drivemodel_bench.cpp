// The driver model's cost on the line: a read-all ("TX0") of a generated 2,000-parameter unit
// through the communication library, answered once by the model and once by a bare scripted reply
// of the same dump, each on its own simulated driver in this process. The model's answer must
// cost nothing measurable: the ratio of the medians is printed, with the dump's size.
// Then the model pages every 5 lines with a ';' alone on its line: what a page costs the library
// above an unpaged line, against a bare termios loop with the library's rules and one with no
// waits, and whether the paged reply is the unpaged one byte for byte.
//   drivemodel_bench [--parameters N] [benchmark options]
#include <benchmark/benchmark.h>

#include <drivesim/DriverModel.h>
#include <drivesim/DriverSim.h>

#include "BareLine.h"
#include "LibrarySide.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int g_parameters = 2000;

std::string GeneratedUnit(int parameters)
{
    std::string text = "[Parameter]\n";
    for (int i = 1; i <= parameters; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "WRT,P%04d,0,,%d,%d,Generated,0-99999,,1,0,0\n", i, i * 7 % 99999, i % 3);
        text += line;
    }
    return text + "[DataFile]\nHeader=MM0\n";
}

// One side: a simulated driver, the library while connected to it, and the times of its read-alls.
struct Side {
    std::unique_ptr<drivesim::DriverSim> sim;
    std::unique_ptr<bench::LibrarySide> lib;
    std::vector<double> ms;
    std::string reply;
    std::vector<double> pages; // the blanks the driver got, a read-all each
};

drivesim::DriverModel g_model;
Side g_modelSide, g_bareSide;
std::string g_dump;

bool Open(Side& side)
{
    side.sim = std::make_unique<drivesim::DriverSim>();
    std::string error;
    if (!side.sim->start(&error)) {
        std::fprintf(stderr, "cannot start the simulated driver: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool Connect(Side& side)
{
    side.lib = std::make_unique<bench::LibrarySide>();
    side.lib->keepReplies(true);
    return side.lib->open(side.sim->slavePath(), 9600);
}

// The library's exported functions serve one port at a time: each side connects for its run.
void ReadAll(benchmark::State& state, Side& side)
{
    if (!Connect(side)) {
        state.SkipWithError("no connection to the simulated driver");
        return;
    }
    for (auto _ : state) {
        const std::uint64_t blanks = side.sim->stats().loneBlanks;
        const auto t0 = Clock::now();
        const CommandId id = side.lib->queue("TX0\r");
        side.lib->pumpUntil([&] { return side.lib->ended(id); });
        side.pages.push_back(static_cast<double>(side.sim->stats().loneBlanks - blanks));
        const double seconds = std::chrono::duration<double>(side.lib->endTime(id) - t0).count();
        state.SetIterationTime(seconds);
        side.ms.push_back(seconds * 1000.0);
        side.reply = side.lib->lastReply();
    }
    state.counters["reply_bytes"] = static_cast<double>(side.reply.size());
    side.lib.reset();
}

void BM_ReadAllByTheModel(benchmark::State& state)
{
    ReadAll(state, g_modelSide);
}
void BM_ReadAllByAScriptedReply(benchmark::State& state)
{
    ReadAll(state, g_bareSide);
}

BENCHMARK(BM_ReadAllByTheModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ReadAllByAScriptedReply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The same model paging every 5 lines, on a driver of its own: through the library, and through
// the bare loop with the library's rules (range 1) or with no waits (range 0).
constexpr int kPageLines = 5;
drivesim::DriverModel g_pagedModel;
Side g_pagedSide;
std::vector<double> g_bareMs, g_noWaitMs;
std::string g_bareReply;

void BM_ReadAllPagedEvery5Lines(benchmark::State& state)
{
    ReadAll(state, g_pagedSide);
}

void BM_ReadAllPagedEvery5LinesByABareLoop(benchmark::State& state)
{
    const bool waits = state.range(0) != 0;
    bench::BareLine bare(waits ? bench::BareRules{50, 10, 0} : bench::BareRules::NoWaits());
    if (!bare.open(g_pagedSide.sim->slavePath(), 9600)) {
        state.SkipWithError("no line");
        return;
    }
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::string reply = bare.exchange("TX0\r");
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        (waits ? g_bareMs : g_noWaitMs).push_back(seconds * 1000.0);
        if (waits)
            g_bareReply = reply;
    }
}

BENCHMARK(BM_ReadAllPagedEvery5Lines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAllPagedEvery5LinesByABareLoop)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The reply's text without line ends, page marks and the prompt.
std::string TextOf(const std::string& reply)
{
    std::string out;
    for (const char c : reply)
        if (c != '\r' && c != '\n' && c != ';' && c != ':')
            out += c;
    return out;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--parameters") == 0) {
            g_parameters = std::max(1, std::atoi(argv[i + 1]));
            std::memmove(argv + i, argv + i + 2, sizeof(char*) * static_cast<std::size_t>(argc - i - 1));
            argc -= 2;
            break;
        }
    benchmark::Initialize(&argc, argv);
    std::string error;
    if (!g_model.loadText(GeneratedUnit(g_parameters), &error) ||
        !g_pagedModel.loadText(GeneratedUnit(g_parameters), &error)) {
        std::fprintf(stderr, "the generated unit: %s\n", error.c_str());
        return 1;
    }
    g_dump = g_model.dumpText();
    if (!Open(g_modelSide) || !Open(g_bareSide) || !Open(g_pagedSide))
        return 1;
    g_model.install(*g_modelSide.sim);
    g_pagedModel.setPageLines(kPageLines);
    g_pagedModel.install(*g_pagedSide.sim);
    drivesim::Program bare;
    for (std::size_t from = 0; from < g_dump.size();) {
        const std::size_t end = g_dump.find("\r\n", from);
        bare.push_back(drivesim::Line(g_dump.substr(from, end - from)));
        from = end + 2;
    }
    g_bareSide.sim->addCommand(drivesim::Match::exact("TX0"), bare);
    benchmark::RunSpecifiedBenchmarks();
    const double model = Median(g_modelSide.ms), scripted = Median(g_bareSide.ms);
    std::printf("read-all of %d parameters (%zu lines, %zu bytes): model %.2f ms, scripted reply %.2f ms, "
                "model/scripted %.3f; replies %s\n",
                g_parameters, bare.size(), g_dump.size(), model, scripted, scripted > 0 ? model / scripted : 0.0,
                g_modelSide.reply == g_bareSide.reply && !g_modelSide.reply.empty() ? "identical" : "DIFFER");
    const double paged = Median(g_pagedSide.ms), pages = Median(g_pagedSide.pages);
    if (paged > 0 && pages > 0) {
        const double bare = Median(g_bareMs), noWaits = Median(g_noWaitMs);
        std::printf(
            "paged every %d lines with a lone ';' (%.0f pages): library %.2f ms, %.2f ms a page above an unpaged "
            "line; bare loop with the library's rules %.2f ms (library/bare %.2f), with no waits %.2f ms; "
            "paged reply %s the unpaged one, bare loop's text %s\n",
            kPageLines, pages, paged, (paged - model) / pages, bare, bare > 0 ? paged / bare : 0.0, noWaits,
            g_pagedSide.reply == g_modelSide.reply ? "identical to" : "DIFFERS from",
            TextOf(g_bareReply) == TextOf(g_modelSide.reply) ? "identical" : "DIFFERS");
    }
    benchmark::Shutdown();
    return 0;
}
