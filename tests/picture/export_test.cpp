// The export command, run as its own program without a display.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <QPrinter>

#include <map>

#include "picture/layout.h"
#include "picture/painter.h"
#include "picture/picture_file.h"
#include "picture/scene.h"
#include "support/window_test.h"
#include "ui/qt_platform.h"

namespace {

using testsupport::crlf;
using testsupport::mp;

struct Outcome {
    int code;
    std::string out;  // stdout and stderr
};

Outcome run(const QString& program, const QStringList& args, bool display = false) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!display) {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    }
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(60000)) return {-1, "did not finish"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll().toStdString()};
}

class ExportTest : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        write("m.mxf", crlf({mp("SuMo", "15Ari23", "Sun", "Moon"), mp("VeMa", "14Can40", "Venus", "Mars"),
                             mp("JuSa", "16Lib10", "Jupiter", "Saturn"), mp("MeNo", "15Cap30", "Mercury", "Node")}));
        write("c.chf", testsupport::chart({"15Ari00", " 1Tau00", " 2Tau00", " 3Tau00", " 4Tau00", " 5Tau00",
                                           " 6Tau00", " 7Tau00", " 8Tau00", " 9Tau00", "10Tau00"}));
        write("p.prg", testsupport::chart({"20Gem00", "15Can10", "20Gem00", "20Gem00", "20Gem00", "20Gem00",
                                           "20Gem00", "20Gem00", "20Gem00", "20Gem00", "20Gem00"}));
    }
    QString file(const std::string& name) const { return QString::fromStdString(path(name)); }
    Outcome exportTo(const std::string& name, QStringList more = {}) {
        QStringList args = {"--export-picture", file(name), "--mxf",   file("m.mxf"), "--at",
                            "15",               "--harmonic", "4",     "--chart",     file("c.chf"),
                            "--progressed",     file("p.prg")};
        args += more;
        return run(QStringLiteral(EXPORT_DRIVER), args);
    }
};

TEST_F(ExportTest, SvgParsesWithoutADisplay) {
    const Outcome r = exportTo("dial.svg", {"--size", "640"});
    ASSERT_EQ(0, r.code) << r.out;
    QFile svg(file("dial.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    bool root = false, caption = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && !root) root = xml.name() == QStringLiteral("svg");
        if (xml.isCharacters() && xml.text().contains(QStringLiteral("Total Points 2"))) caption = true;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(root);
    EXPECT_TRUE(caption);
    QSvgRenderer renderer(file("dial.svg"));
    EXPECT_TRUE(renderer.isValid());
    EXPECT_EQ(QRectF(0, 0, 640, 640), renderer.viewBoxF());
}

// The SVG's glyphs, ring by ring in the ring's colour, and its labels are the scene's.
TEST_F(ExportTest, SvgElementsAreTheScenes) {
    write("m.chf", testsupport::chart({"23Pis22", "24Lib32", "18Pis48", " 8Aqu03", " 1Aqu54", " 1Can18",
                                       "23Cap14", " 9Cap11", "14Cap16", "17Sco38", "14Aqu38"}));
    const Outcome r = exportTo("elements.svg", {"--size", "700"});
    ASSERT_EQ(0, r.code) << r.out;
    QFile svg(file("elements.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    std::vector<QString> fills{QString()};
    std::map<std::string, std::map<QString, int>> texts;  // text -> fill -> count
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString fill = xml.attributes().value(QStringLiteral("fill")).toString();
            fills.push_back(fill.isEmpty() ? fills.back() : fill.toLower());
            if (xml.name() == QStringLiteral("text")) {
                const QString fillHere = fills.back();
                const std::string content = xml.readElementText().trimmed().toStdString();
                ++texts[content][fillHere];
                fills.pop_back();
            }
        } else if (xml.isEndElement()) {
            fills.pop_back();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();

    dial::DialState state;
    state.Midp.loadFromFile(path("m.mxf"));
    state.TChart.loadFromFile(path("c.chf"));
    state.TPChart.loadFromFile(path("p.prg"));
    state.ChFileSelected = state.PChFileSelected = true;
    dial::TTransit natal;
    natal.loadFromFile(path("m.chf"));
    const picture::Scene scene = picture::buildScene(state, 15, 4, {&natal, "", "", "", ""});
    const picture::Colours colours = picture::coloursFor(false);
    const bool glyphs = picture::glyphFont().glyphs;
    for (picture::Ring ring : {picture::Ring::Natal, picture::Ring::Transit, picture::Ring::Progressed}) {
        std::map<std::string, std::map<QString, int>> want;
        for (const picture::Mark& m : scene.marks) {
            if (m.ring != ring) continue;
            const QColor colour = m.hit ? colours.strong
                                  : ring == picture::Ring::Natal   ? colours.natal
                                  : ring == picture::Ring::Transit ? colours.transit
                                                                   : colours.progressed;
            ++want[picture::markSymbol(m, glyphs).toStdString()][colour.name()];
        }
        for (const auto& [symbol, byFill] : want)
            for (const auto& [fill, count] : byFill)
                EXPECT_EQ(count, texts[symbol][fill]) << picture::ringName(ring) << " " << symbol << " " << fill.toStdString();
    }
    const picture::Layout layout = picture::layoutForPainting(scene, QRectF(0, 0, 700, 700));
    ASSERT_FALSE(layout.labels.empty());
    for (const picture::Label& label : layout.labels) {
        int found = 0;
        for (const auto& [fill, count] : texts[label.text]) found += count;
        EXPECT_GE(found, 1) << label.text;
    }
    EXPECT_EQ(1, texts["Harmonic 4, 15.00:Ari, Total Points 2"].begin()->second);
}

// The report as a PDF without a display: the dial, the listing at the position and the pad,
// as text that reads back; its fonts embedded.
TEST_F(ExportTest, ReportWithoutADisplay) {
    write("pad.txt", crlf({"Sun = Mars/Saturn", "a second line"}));
    const Outcome r = run(QStringLiteral(EXPORT_DRIVER),
                          {"--export-report", file("r.pdf"), "--mxf", file("m.mxf"), "--at", "15",
                           "--harmonic", "4", "--chart", file("c.chf"), "--pad", file("pad.txt")});
    ASSERT_EQ(0, r.code) << r.out;
    const Outcome text = run(QStringLiteral("pdftotext"), {"-layout", file("r.pdf"), "-"}, true);
    for (const char* want : {"Harmonic 4, 15.00:Ari, Total Points 2", "15.00:Ari", "SuMo: 15Ari23",
                             "VeMa: 14Can40", "Data File : ", "Harmonic : 4", "Sun = Mars/Saturn",
                             "a second line", "|---------TranSun : 15Ari00"})
        EXPECT_NE(std::string::npos, text.out.find(want)) << want << "\n" << text.out;
    const Outcome fonts = run(QStringLiteral("pdffonts"), {file("r.pdf")}, true);
    // Every font embedded: "yes" under the "emb" heading of each font's line.
    const std::size_t column = fonts.out.find("emb");
    ASSERT_NE(std::string::npos, column) << fonts.out;
    std::size_t start = fonts.out.find('\n', fonts.out.find("-----")) + 1;
    int embedded = 0;
    while (start < fonts.out.size()) {
        const std::size_t end = fonts.out.find('\n', start);
        const std::string line = fonts.out.substr(start, end - start);
        if (!line.empty()) {
            EXPECT_EQ("yes", line.substr(column, 3)) << line;
            ++embedded;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    EXPECT_GE(embedded, 1);

    struct Case {
        QStringList args;
        std::string says;
    } cases[] = {
        {{"--export-report", file("r.svg"), "--mxf", file("m.mxf"), "--at", "1", "--harmonic", "4"}, "must end in .pdf"},
        {{"--export-picture", file("x.svg"), "--mxf", file("m.mxf"), "--at", "1", "--harmonic", "4", "--pad", file("pad.txt")},
         "--pad is for --export-report"},
        {{"--export-report", file("r2.pdf"), "--mxf", file("m.mxf"), "--at", "1", "--harmonic", "4", "--size", "9"},
         "--size is for --export-picture"},
    };
    for (const Case& c : cases) {
        const Outcome bad = run(QStringLiteral(EXPORT_DRIVER), c.args);
        EXPECT_EQ(2, bad.code) << bad.out;
        EXPECT_NE(std::string::npos, bad.out.find(c.says)) << bad.out;
    }
    const Outcome missing = run(QStringLiteral(EXPORT_DRIVER),
                                {"--export-report", file("r3.pdf"), "--mxf", file("m.mxf"), "--at", "1",
                                 "--harmonic", "4", "--pad", file("none.txt")});
    EXPECT_EQ(1, missing.code);
    EXPECT_NE(std::string::npos, missing.out.find("Cannot open file " + path("none.txt"))) << missing.out;
    EXPECT_FALSE(QFile::exists(file("r3.pdf")));
}

TEST_F(ExportTest, PdfHasOnePageWithTheCaption) {
    const Outcome r = exportTo("dial.PDF");
    ASSERT_EQ(0, r.code) << r.out;
    const Outcome info = run(QStringLiteral("pdfinfo"), {file("dial.PDF")}, true);
    ASSERT_EQ(0, info.code) << info.out;
    const std::size_t pages = info.out.find("Pages:");
    ASSERT_NE(std::string::npos, pages) << info.out;
    EXPECT_EQ(1, std::stoi(info.out.substr(pages + 6))) << info.out;
    const Outcome text = run(QStringLiteral("pdftotext"), {file("dial.PDF"), "-"}, true);
    EXPECT_NE(std::string::npos, text.out.find("Harmonic 4, 15.00:Ari, Total Points 2")) << text.out;
}

TEST_F(ExportTest, PngHasTheSizeAsked) {
    for (const char* size : {"300", "1024"}) {
        const Outcome r = exportTo(std::string("dial") + size + ".png", {"--size", size});
        ASSERT_EQ(0, r.code) << r.out;
        const QImage image(file(std::string("dial") + size + ".png"));
        EXPECT_EQ(QSize(atoi(size), atoi(size)), image.size());
    }
    // Without --size: 800.
    ASSERT_EQ(0, exportTo("plain.png").code);
    EXPECT_EQ(QSize(800, 800), QImage(file("plain.png")).size());
}

TEST_F(ExportTest, UsageErrorsAndFilesItCannotReadOrWrite) {
    const QString out = file("x.png"), mxf = file("m.mxf");
    struct Case {
        QStringList args;
        int code;
        std::string says;
    } cases[] = {
        {{}, 2, "--export-picture is missing"},
        {{"--export-picture", out, "--mxf", mxf, "--at", "15"}, 2, "--harmonic is missing"},
        {{"--export-picture", out, "--mxf", mxf, "--at", "15", "--harmonic", "33"}, 2, "--harmonic takes"},
        {{"--export-picture", out, "--mxf", mxf, "--at", "15", "--harmonic", "2.5"}, 2, "--harmonic takes"},
        {{"--export-picture", out, "--mxf", mxf, "--at", "361", "--harmonic", "4"}, 2, "--at takes"},
        {{"--export-picture", out, "--mxf", mxf, "--at", "15x", "--harmonic", "4"}, 2, "--at takes"},
        {{"--export-picture", out, "--mxf", mxf, "--at", "15", "--harmonic", "4", "--colour", "red"}, 2,
         "unknown argument --colour"},
        {{"--export-picture", out, "--mxf", mxf, "--at", "15", "--harmonic", "4", "--at", "16"}, 2,
         "--at is given twice"},
        {{"--export-picture", out, "--mxf", mxf, "--at", "15", "--harmonic"}, 2, "--harmonic needs a value"},
        {{"--export-picture", file("x.jpg"), "--mxf", mxf, "--at", "15", "--harmonic", "4"}, 2,
         "must end in .svg, .pdf or .png"},
        {{"--export-picture", out, "--mxf", file("none.mxf"), "--at", "15", "--harmonic", "4"}, 1,
         "Cannot open file " + path("none.mxf")},
        {{"--export-picture", out, "--mxf", mxf, "--at", "15", "--harmonic", "4", "--chart",
          file("none.chf")}, 1, "Cannot open file " + path("none.chf")},
        {{"--export-picture", out, "--mxf", mxf, "--at", "15", "--harmonic", "4", "--progressed",
          file("zeva")}, 1, "Cannot open file " + path("zeva")},
        {{"--export-picture", file("no/x.png"), "--mxf", mxf, "--at", "15", "--harmonic", "4"}, 1,
         "Cannot create file " + path("no/x.png")},
    };
    for (const Case& c : cases) {
        const Outcome r = run(QStringLiteral(EXPORT_DRIVER), c.args);
        EXPECT_EQ(c.code, r.code) << c.args.join(' ').toStdString() << "\n" << r.out;
        EXPECT_NE(std::string::npos, r.out.find(c.says)) << r.out;
        if (c.code == 2) { EXPECT_NE(std::string::npos, r.out.find("usage: zeva --export-picture")); }
        EXPECT_FALSE(QFile::exists(out)) << c.args.join(' ').toStdString();
    }
    // The --name=value form reads as well.
    const Outcome r = run(QStringLiteral(EXPORT_DRIVER),
                      {"--export-picture=" + out, "--mxf=" + mxf, "--at=360", "--harmonic=32"});
    EXPECT_EQ(0, r.code) << r.out;
    EXPECT_TRUE(QFile::exists(out));
}

// A file too large to keep whole is read into a digest of what the picture can show: the
// picture is the one of the scene of every midpoint, to the byte.
TEST_F(ExportTest, ALargeFileDrawsAsTheSceneOfEveryMidpoint) {
    std::string text;
    unsigned state = 5;
    for (int i = 0; i < 60000; ++i) {
        state = state * 1103515245u + 12345u;
        // Most in a few degrees, so that their stacks overflow.
        const unsigned minute = (state >> 8) % 8 ? 900 + (state >> 12) % 240 : (state >> 12) % (360 * 60);
        text += mp(i % 2 ? "SuMo" : "MaJu", picture::positionText(minute / 60.0), i % 2 ? "Sun" : "Mars",
                   i % 2 ? "Moon" : "Jupiter") + "\r\n";
    }
    write("large.mxf", text);
    dial::DialState all;
    all.Midp.loadFromFile(path("large.mxf"));
    all.TChart.loadFromFile(path("c.chf"));
    all.ChFileSelected = true;
    const picture::Scene scene =
        picture::buildScene(all, 15, 32, {nullptr, "", path("large.mxf"), path("c.chf"), ""});
    for (const char* name : {"large.svg", "large.png"}) {
        const Outcome r = run(QStringLiteral(EXPORT_DRIVER),
                              {"--export-picture", file(name), "--mxf", file("large.mxf"), "--at", "15",
                               "--harmonic", "32", "--chart", file("c.chf"), "--size", "700"});
        ASSERT_EQ(0, r.code) << r.out;
        QFile written(file(name));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const picture::Format format = std::string(name).ends_with(".svg") ? picture::Format::Svg : picture::Format::Png;
        EXPECT_TRUE(written.readAll() == picture::renderPicture(format, scene, 700, picture::coloursFor(false))) << name;
    }
}

TEST_F(ExportTest, PrintingPutsThePictureOnAPageOfItsOwn) {
    dial::DialState state;
    state.Midp.loadFromFile(path("m.mxf"));
    const picture::Scene scene = picture::buildScene(state, 15, 4);
    struct Case {
        const char* name;
        int linesBefore;
        int pages;
    } cases[] = {{"alone.pdf", 0, 1}, {"after.pdf", 3, 2}};
    for (const Case& c : cases) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file(c.name));
        std::unique_ptr<ui::PrintJob> job = ui::printTo(printer);
        for (int i = 0; i < c.linesBefore; ++i) job->writeLine(QStringLiteral("a line"));
        picture::printPicture(*job, scene);
        const Outcome info = run(QStringLiteral("pdfinfo"), {file(c.name)}, true);
        const std::size_t pages = info.out.find("Pages:");
        ASSERT_NE(std::string::npos, pages) << info.out;
        EXPECT_EQ(c.pages, std::stoi(info.out.substr(pages + 6))) << c.name;
        const Outcome text = run(QStringLiteral("pdftotext"), {file(c.name), "-"}, true);
        EXPECT_NE(std::string::npos, text.out.find("Total Points 2")) << text.out;
    }
}

}  // namespace
