#include "picture/export.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "dial/dial_state.h"
#include "picture/midpoint_digest.h"
#include "picture/painter.h"
#include "dial/dial_source.h"
#include "dial/listing.h"
#include "dial/natal_chart.h"
#include "picture/picture_file.h"
#include "picture/report.h"
#include "picture/scene.h"
#include "ui/error.h"
#include "zodiac/zodiac.h"

namespace picture {

namespace {

constexpr const char* kUsage =
    "usage: zeva --export-picture FILE --mxf MXF --at DEG --harmonic H [--chart CHF] "
    "[--progressed PRG] [--size PIXELS]\n"
    "       zeva --export-report FILE.pdf --mxf MXF --at DEG --harmonic H [--chart CHF] "
    "[--progressed PRG] [--pad TEXT]\n"
    "  FILE ends in .svg, .pdf or .png; DEG is the dial position, 0 to 360 or a position such\n"
    "  as 15Ari23; H the harmonic, 1 to 32; PIXELS the side of an SVG or PNG picture (default\n"
    "  800). The report holds the dial, the listing at DEG and the scratch pad read from TEXT. A\n"
    "  chart file of the same name beside MXF is drawn as the natal chart.\n";

constexpr std::string_view kOptions[] = {"--export-picture", "--export-report", "--mxf",
                                         "--at",             "--harmonic",      "--chart",
                                         "--progressed",     "--size",          "--pad"};

struct UsageError {
    std::string message;
};

std::map<std::string, std::string> readOptions(int argc, char** argv) {
    std::map<std::string, std::string> values;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        std::optional<std::string> value;
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
        }
        bool known = false;
        for (std::string_view option : kOptions) known = known || arg == option;
        if (!known) throw UsageError{"unknown argument " + arg};
        if (!value) {
            if (i + 1 >= argc) throw UsageError{arg + " needs a value"};
            value = argv[++i];
        }
        if (!values.emplace(arg, *value).second) throw UsageError{arg + " is given twice"};
    }
    const bool report = values.count("--export-report") != 0;
    if (report && values.count("--export-picture"))
        throw UsageError{"--export-picture and --export-report go one at a time"};
    if (report && values.count("--size")) throw UsageError{"--size is for --export-picture"};
    if (!report && values.count("--pad")) throw UsageError{"--pad is for --export-report"};
    for (const char* required : {report ? "--export-report" : "--export-picture", "--mxf", "--at",
                                 "--harmonic"}) {
        if (!values.count(required)) throw UsageError{std::string(required) + " is missing"};
    }
    return values;
}

double numberIn(const std::string& option, const std::string& text, double low, double high,
                bool whole) {
    const std::optional<double> value = zodiac::parseNumber(text);
    if (!value || !(*value >= low && *value <= high) || (whole && std::floor(*value) != *value)) {
        throw UsageError{option + " takes " + (whole ? "a whole number" : "a number") + " from " +
                         std::to_string(static_cast<long long>(low)) + " to " +
                         std::to_string(static_cast<long long>(high)) + ", not " + text};
    }
    return *value;
}

// The dial position as zeva-batch takes it: decimal degrees or a position such as 15Ari23.
double positionIn(const std::string& option, const std::string& text) {
    if (const std::optional<double> value = zodiac::parseDialPosition(text)) return *value;
    throw UsageError{option + " takes a number from 0 to 360 or a position such as 15Ari23, not " +
                     text};
}

// Qt writes a file under the name decoded from the system's bytes; a name that does not
// decode (not UTF-8) would be written under another name, so it is refused instead.
bool nameSurvivesQt(const std::string& name) {
    const QByteArray bytes = QByteArray::fromStdString(name);
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

// A display is needed for nothing here: without one, Qt's offscreen platform draws as well.
void chooseOffscreenWithoutDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool none = (!display || !*display) && (!wayland || !*wayland);
    if (none && (!platform || !*platform)) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

// What the export reads and builds before it draws.
struct Prepared {
    dial::DialState state;
    dial::TTransit natal;
    SceneCharts charts;
    Scene scene;
};

// Reads the files and builds the scene, as runExport's thread does. The options map is only
// read here (find, never operator[]), so that the thread starting Qt meanwhile may read it too.
void prepare(Prepared& p, const std::map<std::string, std::string>& options, double at,
             int harmonic, bool toReport) {
    const auto option = [&](const char* name) -> const std::string* {
        const auto found = options.find(name);
        return found == options.end() ? nullptr : &found->second;
    };
    const std::string& mxf = *option("--mxf");
    // A picture shows a few thousand midpoints at most, whatever the size of the file: it
    // keeps only those from the file's lines as they are read, and counts the others.
    MidpointDigest digest;
    if (toReport) p.state.Midp.loadFromFile(mxf);
    else digest = readMidpointDigest(mxf, at, harmonic);
    p.state.Midp.degree = at;
    p.state.Midp.hn = harmonic;
    if (const std::string* chart = option("--chart")) {
        p.state.TChart.loadFromFile(*chart);
        p.state.ChFileSelected = true;
    }
    if (const std::string* progressed = option("--progressed")) {
        p.state.TPChart.loadFromFile(*progressed);
        p.state.PChFileSelected = true;
    }
    p.charts.natalName = dial::chartBeside(mxf);
    if (!p.charts.natalName.empty()) p.natal.loadFromFile(p.charts.natalName);
    p.charts.natal = &p.natal;
    p.charts.midpointName = mxf;
    if (const std::string* chart = option("--chart")) p.charts.transitName = *chart;
    if (const std::string* progressed = option("--progressed")) p.charts.progressedName = *progressed;
    p.scene = toReport ? buildScene(p.state, at, harmonic, p.charts) : buildScene(p.state, digest, p.charts);
}

}  // namespace

bool isExportCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--export-picture" || arg.rfind("--export-picture=", 0) == 0) return true;
        if (arg == "--export-report" || arg.rfind("--export-report=", 0) == 0) return true;
    }
    return false;
}

int runExport(int argc, char** argv) {
    std::map<std::string, std::string> options;
    double at = 0;
    int harmonic = 0, size = 800;
    try {
        options = readOptions(argc, argv);
        if (options.count("--export-report")) {
            if (formatOf(options["--export-report"]) != Format::Pdf)
                throw UsageError{"the report's name must end in .pdf"};
        } else if (!formatOf(options["--export-picture"])) {
            throw UsageError{"the picture's name must end in .svg, .pdf or .png"};
        }
        at = positionIn("--at", options["--at"]);
        harmonic = static_cast<int>(numberIn("--harmonic", options["--harmonic"], 1, 32, true));
        if (options.count("--size"))
            size = static_cast<int>(numberIn("--size", options["--size"], 16, 20000, true));
    } catch (const UsageError& e) {
        std::cerr << "zeva: " << e.message << '\n' << kUsage;
        return 2;
    }
    for (const char* output : {"--export-picture", "--export-report"}) {
        if (options.count(output) && !nameSurvivesQt(options[output])) {
            std::cerr << "zeva: " << ui::cannotCreateFile(options[output])
                      << ": the name is not valid in the system's encoding (UTF-8)\n";
            return 1;
        }
    }

    // Reading the files and building the scene need nothing of Qt: they run on a thread of
    // their own while Qt starts, in the order they always ran, and the first failure among
    // them is reported as it would have been. A picture reads the midpoint lines once, into a
    // digest of the midpoints it can show; a report lists them too, and takes them grouped by
    // degree as a dial does.
    const bool toReport = options.count("--export-report") != 0;
    const bool startQt = !QCoreApplication::instance();
    if (startQt) chooseOffscreenWithoutDisplay();
    Prepared prepared;
    std::exception_ptr failure;
    std::jthread reader([&] {
        try {
            prepare(prepared, options, at, harmonic, toReport);
        } catch (...) {
            failure = std::current_exception();
        }
    });

    std::unique_ptr<QGuiApplication> app;
    if (startQt) {
        static int appArgc = 1;
        static char appName[] = "zeva";
        static char* appArgv[] = {appName, nullptr};
        app = std::make_unique<QGuiApplication>(appArgc, appArgv);
    }

    // The fonts are looked up meanwhile: the first use of the font database costs about as
    // much as reading a large file.
    glyphFont();
    try {
        reader.join();
        if (failure) std::rethrow_exception(failure);
        const dial::DialState& state = prepared.state;
        const SceneCharts& charts = prepared.charts;
        const Scene& scene = prepared.scene;
        if (!toReport) {
            savePicture(options["--export-picture"], scene, size, coloursFor(false));
            return 0;
        }
        dial::DialSource::Report report;
        report.dataFile = options["--mxf"];
        report.transitFile = charts.transitName;
        report.progressedFile = charts.progressedName;
        report.harmonic = harmonic;
        dial::ListingOutput out;
        dial::ProcessData(state, at, harmonic, false, out);
        report.listing = out.results;
        if (options.count("--pad")) report.pad.loadFromFile(options["--pad"]);
        saveReportPdf(options["--export-report"], scene, report);
    } catch (const ui::Error& e) {
        std::cerr << "zeva: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace picture
