#include "batch/ephemeris_commands.h"

#include <climits>
#include <ostream>
#include <string>

#include "batch/batch_options.h"
#include "dial/dial_state.h"
#include "ephemeris/date_search.h"
#include "ephemeris/dense_point.h"
#include "ephemeris/dial_view.h"
#include "ephemeris/event_checks.h"
#include "ephemeris/event_day.h"
#include "ephemeris/tree.h"
#include "ui/error.h"
#include "zodiac/zodiac.h"

namespace batch {

namespace {

// The dial standing at a position, its scroll bar on the whole degree of it.
void standAt(dial::DialState& state, ephemeris::DialView& view, double at, int hn) {
    state.Midp.degree = at;
    state.Midp.hn = hn;
    view.scrollBar = static_cast<int>(zodiac::Trunc(at));
}

void writeMessages(std::ostream& err, const ephemeris::DialView& view) {
    for (const auto& message : view.messages) err << message.text << '\n';
}

// Runs a command over the view: its pad lines on out, its messages on err; a failure keeps
// the lines written before it and says why.
template <typename Command>
int runOnView(std::ostream& out, std::ostream& err, ephemeris::DialView& view, Command command) {
    try {
        command();
    } catch (const ui::Error& e) {
        writeLines(out, view.pad);
        writeMessages(err, view);
        err << e.what() << '\n';
        return 1;
    }
    writeLines(out, view.pad);
    writeMessages(err, view);
    return 0;
}

int loadFailure(std::ostream& err, const ui::Error& e) {
    err << e.what() << '\n';
    return 1;
}

}  // namespace

int datesCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options = parseOptions(argc, argv, {"--ephemeris", "--at", "--p1", "--p2"}, {});
    const std::string& file = options.required("--ephemeris");
    const double at = parseDegrees(options.required("--at"));
    const std::string& p1 = options.required("--p1");
    const std::string p2 = options.has("--p2") ? options.values.at("--p2") : "";

    dial::DailyPositions ephemeris;
    try {
        ephemeris.loadFromFile(file);
    } catch (const ui::Error& e) {
        return loadFailure(err, e);
    }
    ui::Lines pad;
    ephemeris::searchDates(ephemeris, at, p1, p2, pad);
    writeLines(out, pad);
    return 0;
}

int eventsCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options = parseOptions(
        argc, argv,
        {"--mxf", "--ephemeris", "--events", "--at", "--harmonic", "--click", "--progressed",
         "--chart"},
        {"--entire", "--at-point"});
    const std::string& mxf = options.required("--mxf");
    const std::string& ephemerisFile = options.required("--ephemeris");
    const std::string& eventsFile = options.required("--events");
    const double at = parseDegrees(options.required("--at"));
    const int hn = parseHarmonic(options.required("--harmonic"));
    const int checks = options.has("--entire") + options.has("--at-point") + options.has("--click");
    if (checks != 1) throw UsageError{"give one of --entire, --at-point and --click"};
    const int click = options.has("--click")
                          ? parseWhole(options.values.at("--click"), 1, INT_MAX, "--click")
                          : 0;

    dial::DialState state;
    ui::Lines eventLines;
    try {
        state.Midp.loadFromFile(mxf);
        state.TEphemeris.loadFromFile(ephemerisFile);
        eventLines.loadFromFile(eventsFile);
        loadCharts(options, state);
    } catch (const ui::Error& e) {
        return loadFailure(err, e);
    }
    ephemeris::DialView view;
    view.eventListVisible = true;
    standAt(state, view, at, hn);
    return runOnView(out, err, view, [&] {
        if (options.has("--entire"))
            ephemeris::checkEntireEventList(state, view, eventLines);
        else if (options.has("--at-point"))
            ephemeris::checkEventsAtPoint(state, view, eventLines);
        else
            ephemeris::eventDay(state, view, eventLines.at(click - 1));
    });
}

int treeCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options =
        parseOptions(argc, argv, {"--mxf", "--at", "--harmonic", "--chart", "--progressed", "--ephemeris"},
                     {"--dates"});
    const std::string& mxf = options.required("--mxf");
    const double at = parseDegrees(options.required("--at"));
    const int hn = parseHarmonic(options.required("--harmonic"));
    const bool withDates = options.has("--dates");
    if (withDates && !options.has("--ephemeris")) throw UsageError{"--dates needs --ephemeris"};

    dial::DialState state;
    try {
        state.Midp.loadFromFile(mxf);
        if (withDates) state.TEphemeris.loadFromFile(options.values.at("--ephemeris"));
        loadCharts(options, state);
    } catch (const ui::Error& e) {
        return loadFailure(err, e);
    }
    ephemeris::DialView view;
    standAt(state, view, at, hn);
    // The result list the tree reads is the one the dial shows at its position. A chart too
    // short for the listing leaves it as far as it got, as in the window, and the command then
    // meets the same failure itself.
    try {
        ephemeris::listAt(state, view, state.Midp.degree);
    } catch (const ui::Error&) {
    }
    view.pad.clear();
    return runOnView(out, err, view, [&] {
        if (withDates)
            ephemeris::treeDates(state, view, true);
        else
            ephemeris::createTree(state, view);
    });
}

int denseCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const Options options =
        parseOptions(argc, argv, {"--mxf", "--harmonic", "--chart", "--progressed"}, {});
    const std::string& mxf = options.required("--mxf");
    const int hn = parseHarmonic(options.required("--harmonic"));

    dial::DialState state;
    try {
        state.Midp.loadFromFile(mxf);
        loadCharts(options, state);
    } catch (const ui::Error& e) {
        return loadFailure(err, e);
    }
    ephemeris::DialView view;
    standAt(state, view, 0, hn);
    ephemeris::DensePoint found;
    const int status = runOnView(out, err, view, [&] { found = ephemeris::findDensePoint(state, view); });
    if (status == 0) out << found.degree << ' ' << found.count << '\n';
    return status;
}

}  // namespace batch
