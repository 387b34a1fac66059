// The export command, run as its own program without a display.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <QPrinter>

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
        if (c.code == 2) EXPECT_NE(std::string::npos, r.out.find("usage: zeva --export-picture"));
        EXPECT_FALSE(QFile::exists(out)) << c.args.join(' ').toStdString();
    }
    // The --name=value form reads as well.
    const Outcome r = run(QStringLiteral(EXPORT_DRIVER),
                      {"--export-picture=" + out, "--mxf=" + mxf, "--at=360", "--harmonic=32"});
    EXPECT_EQ(0, r.code) << r.out;
    EXPECT_TRUE(QFile::exists(out));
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
