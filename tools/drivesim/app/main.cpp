// talverin-drivesim: a simulated motor driver on a pseudo-terminal. Prints the slave device path
// as its first line, then answers on it until SIGINT or SIGTERM. With --unit it is a whole driver
// of that unit (DriverModel); without, the line-protocol driver of the built-in lines.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <pthread.h>
#include <string>

#include "drivesim/DriverModel.h"
#include "drivesim/DriverSim.h"

namespace {

// Printed to stdout for --help, and to stderr after any option error.
void usage(std::FILE* to)
{
    std::fputs("Usage: talverin-drivesim [options]\n"
               "  --prompt P        prompt: \":\" (default), \"#\", \":>\" or \"#>\"\n"
               "  --echo MODE       byte (each byte at once, default) or line (the whole line at CR)\n"
               "  --echo-end END    crlf (default) or cr: what the echo of CR is\n"
               "  --marker          echo the marker \"@x\" before the CR\n"
               "  --bs-echo         a backspace that erases a byte echoes \"\\b \\b\"\n"
               "  --pace            take the wire time of every byte, both ways\n"
               "  --id TEXT         identification line answered to \"MI\"; repeat for more lines\n"
               "                    (default \"KVX100A 1.00\" and \"SYS 1.00\")\n"
               "  --rate BAUD       the driver's starting rate (default: the line's speed)\n"
               "  --no-speed-check  answer whatever speed the line is set to\n"
               "  --unit FILE       be a whole driver of this unit definition file\n"
               "  --lock 0|1        with --unit: 0 locked (\"KP0\", the factory state), 1 unlocked\n"
               "  --state FILE      with --unit: initial values, pins and channel programs from a document\n"
               "  --capture-time-scale X  with --unit: the oscilloscope records for its record time x X\n"
               "  --page-lines N    with --unit: a lone ';' page every N lines of long replies\n"
               "  --help            this text\n",
               to);
}

// Settings used only with --unit; main hands them to the DriverModel after its unit and state have
// loaded.
struct ModelOptions {
    std::string unit;
    std::string state;
    int lock = 0;
    double timeScale = 1.0;
    int pageLines = 0;
    bool modelOnly = false; // an option that needs --unit was given
};

// A whole number or a decimal of the option's value, refused when anything else follows.
bool number(const std::string& text, double& out)
{
    // strtod reads "2.5" or "3" whole, but "2x" stops early and is refused. The empty check
    // matters because strtod leaves end on the terminating NUL of "".
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// Walks argv once and stops at the first bad option, leaving its reason in error. Later repeats of
// an option overwrite earlier ones, except --id, which adds lines.
bool parse(int argc, char** argv, drivesim::Options& o, ModelOptions& m, std::string& error)
{
    // The first --id clears the two default lines so the given ones replace them; later --id lines
    // add to the list, e.g. "--id A --id B" answers "A" and "B".
    bool idGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument as the value and advances i past it, so the loop does not
        // read it as an option; it fails when the option is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--prompt") {
            if (!value(v))
                return false;
            if (v != ":" && v != "#" && v != ":>" && v != "#>") {
                error = "the prompt must be \":\", \"#\", \":>\" or \"#>\"";
                return false;
            }
            o.prompt = v;
        } else if (a == "--echo") {
            if (!value(v))
                return false;
            if (v == "byte")
                o.echoTiming = drivesim::EchoTiming::PerByte;
            else if (v == "line")
                o.echoTiming = drivesim::EchoTiming::WholeLine;
            else {
                error = "--echo takes byte or line";
                return false;
            }
        } else if (a == "--echo-end") {
            if (!value(v))
                return false;
            if (v == "crlf")
                o.echoLineEnd = drivesim::LineEnd::CrLf;
            else if (v == "cr")
                o.echoLineEnd = drivesim::LineEnd::Cr;
            else {
                error = "--echo-end takes crlf or cr";
                return false;
            }
        } else if (a == "--marker") {
            o.echoMarker = "@x";
        } else if (a == "--bs-echo") {
            o.backspaceEcho = true;
        } else if (a == "--pace") {
            o.pacing = true;
        } else if (a == "--id") {
            if (!value(v))
                return false;
            if (!idGiven)
                o.identification.clear();
            idGiven = true;
            o.identification.push_back(v);
        } else if (a == "--rate") {
            if (!value(v))
                return false;
            const int r = std::atoi(v.c_str());
            // Only rates that speedFromBaud maps to a terminal speed are kept; text that atoi
            // cannot read becomes 0 and goes through the same test.
            if (drivesim::speedFromBaud(r) == 0) {
                error = "unknown rate " + v;
                return false;
            }
            o.initialRate = r;
        } else if (a == "--no-speed-check") {
            o.speedEmulation = false;
        } else if (a == "--unit") {
            // --unit does not set modelOnly itself, because it is the option the others require.
            if (!value(m.unit))
                return false;
        } else if (a == "--state") {
            if (!value(m.state))
                return false;
            m.modelOnly = true;
        } else if (a == "--lock") {
            if (!value(v))
                return false;
            if (v != "0" && v != "1") {
                error = "--lock takes 0 (locked) or 1 (unlocked)";
                return false;
            }
            // "1" means unlocked; main later passes lock == 0 to setLocked, so the default 0 gives
            // a locked driver.
            m.lock = v == "1";
            m.modelOnly = true;
        } else if (a == "--capture-time-scale") {
            if (!value(v))
                return false;
            if (!number(v, m.timeScale) || m.timeScale < 0) {
                error = "--capture-time-scale takes a number of 0 or more";
                return false;
            }
            m.modelOnly = true;
        } else if (a == "--page-lines") {
            if (!value(v))
                return false;
            double n = 0;
            // Read as a number so "2.5" is caught by the whole-number test. The range is checked
            // before the cast, so the cast always fits an int.
            if (!number(v, n) || n < 1 || n > 100000 || n != static_cast<int>(n)) {
                error = "--page-lines takes a whole number from 1";
                return false;
            }
            m.pageLines = static_cast<int>(n);
            m.modelOnly = true;
        } else if (a == "--help" || a == "-h") {
            usage(stdout);
            // Exits before any pseudo-terminal is opened.
            std::exit(0);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Checked after the loop, so option order does not matter: "--lock 1 --unit f" is accepted.
    if (m.modelOnly && m.unit.empty()) {
        error = "--lock, --state, --capture-time-scale and --page-lines need --unit";
        return false;
    }
    return true;
}

} // namespace

// Exit codes: 2 for bad options or a unit or state file that fails to load, 1 when no
// pseudo-terminal can be opened, 0 after SIGINT or SIGTERM.
int main(int argc, char** argv)
{
    drivesim::Options options;
    ModelOptions modelOptions;
    std::string error;
    if (!parse(argc, argv, options, modelOptions, error)) {
        std::fprintf(stderr, "talverin-drivesim: %s\n", error.c_str());
        usage(stderr);
        return 2;
    }
    drivesim::DriverModel model;
    if (!modelOptions.unit.empty()) {
        // The state file is read only after the unit, since loadState needs a loaded unit.
        if (!model.load(modelOptions.unit, &error) ||
            (!modelOptions.state.empty() && !model.loadState(modelOptions.state, &error))) {
            std::fprintf(stderr, "talverin-drivesim: %s\n", error.c_str());
            return 2;
        }
        model.setLocked(modelOptions.lock == 0);
        model.setCaptureTimeScale(modelOptions.timeScale);
        model.setPageLines(modelOptions.pageLines);
    }
    // Block the signals before the driver thread starts, so only sigwait below takes them.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    drivesim::DriverSim sim(options);
    // install copies the sim's identification lines into the model, so the --id values apply to
    // the whole driver too.
    if (model.loaded())
        model.install(sim);
    if (!sim.start(&error)) {
        std::fprintf(stderr, "talverin-drivesim: cannot open a pseudo-terminal: %s\n", error.c_str());
        return 1;
    }
    // The slave path is the first stdout line; endl flushes it so a program reading through a pipe
    // gets it at once.
    std::cout << sim.slavePath() << std::endl;
    int sig = 0;
    // The main thread sleeps here until one of the two blocked signals arrives; which one does not
    // change the shutdown.
    sigwait(&set, &sig);
    // Ends the driver thread and closes the pseudo-terminal before exiting with 0.
    sim.stop();
    return 0;
}
