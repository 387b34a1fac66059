#include "ui/qt_platform.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include "support/settings.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "ui/error.h"

namespace ui {
namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Widget dialogs, so that the test can drive them the same way on every desktop.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        testsupport::keepUserSettingsAlone();
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[18] = "qt_platform_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Runs `act` on the next modal window of type W once it is up, from inside its event loop.
template <class W>
void whenModal(std::function<void(W*)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(w);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << W::staticMetaObject.className() << " appeared";
        }
    });
    timer->start(10);
}

// Closes a modal window that stays up for seconds (a dialog the test failed to answer), so that
// a fault fails the test instead of hanging it.
class ModalWatchdog {
public:
    ModalWatchdog() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            ticks_ = modal == last_ ? ticks_ + 1 : 0;
            last_ = modal;
            if (modal && ticks_ >= 30) {
                ADD_FAILURE() << "modal window left open: " << modal->windowTitle().toStdString();
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
                ticks_ = 0;
            }
        });
        timer_.start(100);
    }

private:
    QTimer timer_;
    QWidget* last_ = nullptr;
    int ticks_ = 0;
};

// What the dialog's Open or Save button does.
void pressOpen(QFileDialog* d) { static_cast<QDialog*>(d)->accept(); }

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(QtFilter, ConvertsPairsToQtFilters) {
    const struct {
        std::string given;
        QString want;
    } cases[] = {
        {"", ""},
        {"chart files|*.chf", "chart files (*.chf)"},
        {"Midpoint Aspect Data|*.mxf|Midpoint List|*.m|Chart Files|*.chf|Aspect Data|*.txt",
         "Midpoint Aspect Data (*.mxf);;Midpoint List (*.m);;Chart Files (*.chf);;"
         "Aspect Data (*.txt)"},
        // A pattern without "*." names a file literally.
        {"Progressed chart data|prg", "Progressed chart data (prg)"},
        // Several patterns of one filter.
        {"Event files|e*.TXT; nfm*.TXT", "Event files (e*.TXT nfm*.TXT)"},
        // The name is kept as written, inner blanks and all.
        {"Transit/Progression  data|*.chf", "Transit/Progression  data (*.chf)"},
        // A lone text is left for Qt to read: a name with its pattern, or a bare pattern.
        {"Ephemeris files(*.txt)", "Ephemeris files(*.txt)"},
        {"*.TXT", "*.TXT"},
        {"Text|*.txt|Other", "Text (*.txt);;Other"},
        {"|*.m", "(*.m)"},
        {"Anything|", "Anything (*)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.want.toStdString(), qtFilter(c.given).toStdString()) << c.given;
    }
}

class QtPlatformDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        parent_.setWindowTitle("frame");
        platform_.setDialogParent(&parent_);
    }
    void TearDown() override { EXPECT_EQ(nullptr, QApplication::activeModalWidget()); }

    QString path(const QString& name) const { return dir_.filePath(name); }
    std::string folder() const { return dir_.path().toStdString(); }

    QTemporaryDir dir_;
    QWidget parent_;
    QtPlatform platform_;
    ModalWatchdog watchdog_;
};

TEST_F(QtPlatformDialogs, OpenDialogIsSetUpAndReturnsTheChosenFullName) {
    touch(path("r.mxf"));
    const FileDialog settings{"Open Midpoint data, chart data.",
                              "Midpoint Aspect Data|*.mxf|Midpoint List|*.m", "mxf", "r.mxf",
                              folder()};
    whenModal<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(&parent_, d->parentWidget());
        EXPECT_EQ("Open Midpoint data, chart data.", d->windowTitle().toStdString());
        EXPECT_EQ(QStringList({"Midpoint Aspect Data (*.mxf)", "Midpoint List (*.m)"}),
                  d->nameFilters());
        EXPECT_EQ(QFileDialog::AcceptOpen, d->acceptMode());
        EXPECT_EQ(QFileDialog::ExistingFile, d->fileMode());
        pressOpen(d);
    });
    EXPECT_EQ(path("r.mxf").toStdString(), platform_.openFile(settings));
}

// Names the dialog's file list shows, once its folder has been read (the model reads it in
// the background).
QStringList listedFiles(QFileDialog* d, int atLeast) {
    auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    for (int tries = 0; view && tries < 500; ++tries) {
        QApplication::processEvents();
        names.clear();
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
            names << model->index(row, 0, view->rootIndex()).data().toString();
        if (names.size() >= atLeast) break;
        QThread::msleep(10);
    }
    names.sort();
    return names;
}

TEST_F(QtPlatformDialogs, PatternsMatchNamesInAnyLetterCaseAndSeveralFilesGiveTheFirst) {
    for (const char* name : {"e1999.txt", "E2000.TXT", "nfm98.txt", "x.txt", "e1999.doc"})
        touch(path(name));
    FileDialog settings{"Open Events Data", "Event files|e*.TXT; nfm*.TXT", "txt", "", folder()};
    settings.multiSelect = true;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(QFileDialog::ExistingFiles, d->fileMode());
        EXPECT_EQ(listedFiles(d, 3), (QStringList{"E2000.TXT", "e1999.txt", "nfm98.txt"}));
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("\"nfm98.txt\" \"e1999.txt\""));
        pressOpen(d);
    });
    EXPECT_EQ(path("nfm98.txt").toStdString(), platform_.openFile(settings));
}

TEST_F(QtPlatformDialogs, CancelledDialogsReturnNothing) {
    whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(std::nullopt, platform_.openFile({"Open", "", "", "r.mxf", folder()}));
    whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(std::nullopt, platform_.saveFile({"Save", "", "", "pad.txt", folder()}));
}

TEST_F(QtPlatformDialogs, OpenDialogStartsInTheCurrentFolderWhenNoneIsGiven) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    touch(path("transit.mxf"));
    whenModal<QFileDialog>([](QFileDialog* d) { pressOpen(d); });
    const auto chosen = platform_.openFile({"Open", "", "", "transit.mxf", ""});
    QDir::setCurrent(before);
    EXPECT_EQ(path("transit.mxf").toStdString(), chosen);
}

TEST_F(QtPlatformDialogs, WildcardInitialNameBecomesTheFilterInForce) {
    whenModal<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(QStringList({"*.prg", "Progressed chart data (prg)"}), d->nameFilters());
        EXPECT_EQ("*.prg", d->selectedNameFilter().toStdString());
        d->reject();
    });
    platform_.openFile({"Select progressed chart data file", "Progressed chart data|prg", "prg",
                        "*.prg", folder()});
}

TEST_F(QtPlatformDialogs, SaveDialogAddsTheDefaultExtension) {
    whenModal<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(QFileDialog::AcceptSave, d->acceptMode());
        pressOpen(d);
    });
    EXPECT_EQ(path("pad.txt").toStdString(),
              platform_.saveFile({"Save Planetary Pictures", "", "txt", "pad", folder()}));
}

TEST_F(QtPlatformDialogs, SaveDialogAsksBeforeReplacingAFile) {
    touch(path("pad.txt"));
    bool asked = false;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        whenModal<QMessageBox>([&](QMessageBox* box) {
            asked = true;
            box->button(QMessageBox::Yes)->click();
        });
        pressOpen(d);
    });
    EXPECT_EQ(path("pad.txt").toStdString(),
              platform_.saveFile({"Save Planetary Pictures", "", "", "pad.txt", folder()}));
    EXPECT_TRUE(asked);
}

TEST_F(QtPlatformDialogs, MessageAndErrorBoxesHaveOneOkButton) {
    const struct {
        std::function<void(QtPlatform&, const std::string&)> show;
        QMessageBox::Icon icon;
        std::string text;
    } cases[] = {
        {&QtPlatform::message, QMessageBox::Information, "No more Dials. Please!"},
        {&QtPlatform::errorBox, QMessageBox::Critical, "Cannot open file x.mxf"},
        // Bytes that are not UTF-8 are shown as Latin-1.
        {&QtPlatform::message, QMessageBox::Information, "M\xfcnchen"},
    };
    for (const auto& c : cases) {
        whenModal<QMessageBox>([&](QMessageBox* box) {
            EXPECT_EQ(&parent_, box->parentWidget()) << c.text;
            EXPECT_EQ("ZEVA", box->windowTitle().toStdString());
            EXPECT_EQ(showText(c.text), box->text()) << c.text;
            EXPECT_EQ(c.icon, box->icon()) << c.text;
            ASSERT_EQ(1, box->buttons().size()) << c.text;
            EXPECT_EQ(box->button(QMessageBox::Ok), box->buttons().front());
            box->button(QMessageBox::Ok)->click();
        });
        c.show(platform_, c.text);
    }
}

TEST_F(QtPlatformDialogs, PrintDialogOffersPagesAndSelectionWithCollateOn) {
    whenModal<QPrintDialog>([&](QPrintDialog* d) {
        EXPECT_EQ(&parent_, d->parentWidget());
        EXPECT_TRUE(d->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_TRUE(d->testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_TRUE(d->printer()->collateCopies());
        d->reject();
    });
    EXPECT_EQ(nullptr, platform_.print());
}

TEST(QtPlatformClock, SeedsDrawnApartDiffer) {
    QtPlatform platform;
    const unsigned first = platform.randomSeed();
    QThread::msleep(3);
    EXPECT_NE(first, platform.randomSeed());
    EXPECT_FALSE(platform.shortDate().empty());
}

// Printing to a PDF file, read back with the poppler tools.
class QtPrintJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(pdf());
        printer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                           QMarginsF(kMargin, kMargin, kMargin, kMargin),
                                           QPageLayout::Point));
    }

    QString pdf() const { return dir_.filePath("out.pdf"); }

    // Output of a poppler tool on the PDF.
    static QString run(const QString& tool, QStringList args) {
        QProcess p;
        p.start(tool, args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            ADD_FAILURE() << tool.toStdString() << " failed: "
                          << p.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // A dial's print-out: five empty lines, a heading in the default font, then the pad in
    // Courier New 13 px, each line indented by 21 blanks.
    void printPad(const std::vector<QString>& pad) {
        const QString indent(21, u' ');
        auto job = printTo(printer_);
        for (int i = 0; i < 5; ++i) job->writeLine("");
        job->writeLine(indent + "Data File : transit.mxf         Transit File :        Harmonic : 4");
        QFont courier("Courier New");
        courier.setPixelSize(13);
        job->setFont(courier);
        for (const QString& line : pad) job->writeLine(indent + line);
        job->finish();
    }

    static constexpr double kMargin = 36;  // points
    QTemporaryDir dir_;
    QPrinter printer_{QPrinter::HighResolution};
};

TEST_F(QtPrintJobTest, PrintsEveryLineInOrderOverSeveralPages) {
    std::vector<QString> pad;
    for (int i = 1; i <= 150; ++i) {
        pad.push_back(QString("Pad %1 Sun/Moon 15Ari23").arg(i, 3, 10, QChar(u'0')));
        if (i == 40) pad.push_back("Wide " + QString(300, u'x') + " END");
        if (i == 90) pad.push_back("");
    }
    printPad(pad);

    const QString text = run("pdftotext", {"-layout", pdf(), "-"});
    QStringList pages = text.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    ASSERT_GE(pages.size(), 3) << text.toStdString();
    const QRegularExpression pagesLine(R"(Pages:\s+(\d+))");
    EXPECT_EQ(pages.size(), pagesLine.match(run("pdfinfo", {pdf()})).captured(1).toInt());

    EXPECT_TRUE(pages[0].contains(QRegularExpression(
        R"(Data File : transit.mxf\s+Transit File :\s+Harmonic : 4)")))
        << pages[0].toStdString();

    // Every pad line once, in order; the wide line is one line, not wrapped onto the next.
    const QRegularExpression padLine(R"(^\s*Pad (\d{3}) Sun/Moon 15Ari23\s*$)");
    int expected = 1;
    for (const QString& page : pages) {
        const QStringList lines = page.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto m = padLine.match(lines[i]);
            if (m.hasMatch()) {
                EXPECT_EQ(expected, m.captured(1).toInt()) << page.toStdString();
                expected = m.captured(1).toInt() + 1;
            } else if (lines[i].contains("Wide ")) {
                EXPECT_EQ(41, expected);
                EXPECT_TRUE(lines[i].trimmed().startsWith("Wide xxxx"));
                ASSERT_LT(i + 1, lines.size());
                EXPECT_TRUE(padLine.match(lines[i + 1]).hasMatch()) << lines[i + 1].toStdString();
            }
        }
    }
    EXPECT_EQ(151, expected);

    const QString fonts = run("pdffonts", {pdf()});
    EXPECT_TRUE(fonts.contains("LiberationMono")) << fonts.toStdString();
}

// Each page is filled until the next line would cross the bottom margin, and the pad's 13 px
// font comes out at its screen size (9.75 pt), not as 13 dots of a 1200 dpi printer.
TEST_F(QtPrintJobTest, FillsEachPageDownToTheBottomMargin) {
    std::vector<QString> pad;
    for (int i = 1; i <= 150; ++i) pad.push_back(QString("Pad%1").arg(i, 3, 10, QChar(u'0')));
    printPad(pad);

    const QString boxes = run("pdftotext", {"-bbox", pdf(), "-"});
    const QRegularExpression word(
        R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">Pad\d{3}</word>)re");
    const QStringList pages = boxes.split("<page ").mid(1);
    ASSERT_GE(pages.size(), 3);
    const double bottom = QPageSize(QPageSize::A4).size(QPageSize::Point).height() - kMargin;
    for (qsizetype p = 0; p + 1 < pages.size(); ++p) {  // every page but the last is full
        std::vector<std::pair<double, double>> rows;
        for (auto it = word.globalMatch(pages[p]); it.hasNext();) {
            const auto m = it.next();
            rows.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
        }
        ASSERT_GE(rows.size(), 2u);
        const double height = rows.back().second - rows.back().first;
        EXPECT_NEAR(9.75 * 1.13, height, 1.5) << "page " << p + 1;
        const double spacing = rows[1].first - rows[0].first;
        EXPECT_LE(rows.back().second, bottom + 0.5) << "page " << p + 1;
        EXPECT_GT(rows.back().second + spacing, bottom - 0.5) << "page " << p + 1;
    }
}

TEST_F(QtPrintJobTest, PrinterThatCannotBeOpenedRaisesError) {
    printer_.setOutputFileName(dir_.filePath("missing/out.pdf"));
    try {
        printTo(printer_)->writeLine(QStringLiteral("line"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Cannot print: ")) << e.what();
    }
}

TEST_F(QtPrintJobTest, AJobWithNothingWrittenSendsNoPage) {
    const QString file = dir_.filePath("empty.pdf");
    printer_.setOutputFileName(file);
    {
        std::unique_ptr<PrintJob> job = printTo(printer_);
        job->setFont(QFont(QStringLiteral("Courier New")));
    }
    printTo(printer_)->finish();
    EXPECT_FALSE(QFile::exists(file));
}

}  // namespace
}  // namespace ui
