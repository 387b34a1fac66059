// The two almanac dialogs through their widgets: what their fields accept, the files they write
// as the program's readers read them back, the names they ask for, the remembered values, and
// a cancelled run that leaves no file behind.
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeEdit>
#include <QFile>
#include <cmath>

#include "almanac/daily_file.h"
#include "almanac/dialog_fields.h"
#include "almanac/events.h"
#include "almanac/make_files_dialog.h"
#include "almanac/new_chart_dialog.h"
#include "dial/chart_file.h"
#include "ephemeris/daily_lines.h"
#include "ephemeris/event_lines.h"
#include "support/window_test.h"

namespace {

using almanac::MakeFilesDialog;
using almanac::NewChartDialog;

TEST(DialogFields, ZonesLatitudesAndLongitudes) {
    const struct {
        const char* text;
        std::optional<int> zone;
    } zones[] = {
        {"+01:00", 60},
        {"-05:30", -330},
        {"+1", 60},
        {"-5", -300},
        {"5:30", 330},
        {"+0530", 330},
        {"0", 0},
        {" +14:00 ", 840},
        {"+14:01", std::nullopt},
        {"+15", std::nullopt},
        {"+1:60", std::nullopt},
        {"+1:5", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"++1", std::nullopt},
        {"1:00:00", std::nullopt},
        {"12345", std::nullopt},
    };
    for (const auto& c : zones) EXPECT_EQ(c.zone, almanac::parseZoneField(c.text)) << c.text;

    const struct {
        const char* text;
        std::optional<double> latitude, longitude;
    } places[] = {
        {"52.52", 52.52, 52.52},
        {"-33.8688", -33.8688, -33.8688},
        {"33.8688 S", -33.8688, std::nullopt},
        {"33s52", -(33 + 52 / 60.0), std::nullopt},
        {"S 33 52", -(33 + 52 / 60.0), std::nullopt},
        {"52N31.2", 52 + 31.2 / 60, std::nullopt},
        {"33\u00b052'30\"S", -(33 + 52 / 60.0 + 30 / 3600.0), std::nullopt},
        {"13E24", std::nullopt, 13.4},
        {"73 59 W", std::nullopt, -(73 + 59 / 60.0)},
        {"180", std::nullopt, 180},
        {"-180", std::nullopt, -180},
        {"90", std::nullopt, 90},  // the poles have no Ascendant
        {"89.9999", 89.9999, 89.9999},
        {"180.0001", std::nullopt, std::nullopt},
        {"52 60", std::nullopt, std::nullopt},    // minutes stop at 59
        {"52.5 30", std::nullopt, std::nullopt},  // a fraction only on the last number
        {"-52N", std::nullopt, std::nullopt},     // the hemisphere said twice
        {"52NS", std::nullopt, std::nullopt},
        {"52 31 10 5", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"N", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
    };
    for (const auto& c : places) {
        const auto near = [&](std::optional<double> want, std::optional<double> got) {
            if (want.has_value() != got.has_value()) return false;
            return !want || std::abs(*want - *got) < 1e-9;
        };
        EXPECT_TRUE(near(c.latitude, almanac::parseLatitude(c.text))) << "latitude " << c.text;
        EXPECT_TRUE(near(c.longitude, almanac::parseLongitude(c.text))) << "longitude " << c.text;
    }
}

TEST(DialogFields, TheValidatorRefusesOnlyWhatCanNeverBecomeValid) {
    QObject owner;
    const struct {
        almanac::FieldValidator* validator;
        QString text;
        QValidator::State state;
    } cases[] = {
        {almanac::FieldValidator::zone(&owner), "+01:00", QValidator::Acceptable},
        {almanac::FieldValidator::zone(&owner), "+", QValidator::Intermediate},
        {almanac::FieldValidator::zone(&owner), "+15", QValidator::Intermediate},
        {almanac::FieldValidator::zone(&owner), "+1h", QValidator::Invalid},
        {almanac::FieldValidator::latitude(&owner), "52n31", QValidator::Acceptable},
        {almanac::FieldValidator::latitude(&owner), "52E", QValidator::Invalid},
        {almanac::FieldValidator::longitude(&owner), "13E2", QValidator::Acceptable},
        {almanac::FieldValidator::longitude(&owner), "13N", QValidator::Invalid},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        int pos = 0;
        EXPECT_EQ(c.state, c.validator->validate(text, pos)) << c.text.toStdString();
    }
}

class DialogTest : public testsupport::WindowTest {
protected:
    // The remembered values go to this test's own folder, so that tests run side by side
    // neither see nor clear each other's.
    void SetUp() override {
        WindowTest::SetUp();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(path("settings")));
    }
    void TearDown() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        WindowTest::TearDown();
    }

    static void fill(NewChartDialog& d, const QString& name, const QString& zone,
                     const QString& latitude, const QString& longitude) {
        d.NameEdit->setText(name);
        d.DateEdit->setDate(QDate(2000, 1, 1));
        d.TimeEdit->setTime(QTime(12, 0));
        d.ZoneEdit->setText(zone);
        d.LatitudeEdit->setText(latitude);
        d.LongitudeEdit->setText(longitude);
    }

    static bool exists(const std::string& name) {
        return QFile::exists(QString::fromStdString(name));
    }

    static void waitUntilStopped(MakeFilesDialog& d) {
        QElapsedTimer timer;
        timer.start();
        while (d.running() && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(d.running());
    }
};

// Each wrong field gets its message, and nothing is asked or written.
TEST_F(DialogTest, NewChartNamesTheWrongField) {
    const struct {
        const char* name;
        const char* zone;
        const char* latitude;
        const char* longitude;
        const char* message;
    } cases[] = {
        {"", "+00:00", "51.5", "0", "Please give the chart a name: one line of text."},
        {"   ", "+00:00", "51.5", "0", "Please give the chart a name: one line of text."},
        {"A", "+15:00", "51.5", "0",
         "The zone \"+15:00\" is not an offset from UT such as +01:00 or -05:30 (at most 14 "
         "hours)."},
        {"A", "+00:00", "90", "0",
         "The latitude \"90\" is not one above 90 S and below 90 N, such as 52.52, 52N31 or "
         "-33.87."},
        {"A", "+00:00", "", "0",
         "The latitude \"\" is not one above 90 S and below 90 N, such as 52.52, 52N31 or -33.87."},
        {"A", "+00:00", "51.5", "181",
         "The longitude \"181\" is not one from 180 W to 180 E, such as 13.405, 13E24 or -73.99."},
    };
    for (const auto& c : cases) {
        NewChartDialog dialog(platform_);
        fill(dialog, c.name, c.zone, c.latitude, c.longitude);
        platform_.messages.clear();
        dialog.OkClick();
        EXPECT_EQ(std::vector<std::string>{c.message}, platform_.messages) << c.name << c.zone;
        EXPECT_TRUE(platform_.saveAsked.empty());
        EXPECT_EQ(QDialog::Rejected, dialog.result());
    }
}

TEST_F(DialogTest, NewChartWritesTheChartAndItsMidpointsAndRemembersTheFields) {
    {
        NewChartDialog dialog(platform_);
        fill(dialog, "Greenwich noon", "+1", "51N28.6", "0.0005 W");
        platform_.saveAnswers = {path("noon.chf"), path("noon.mxf")};
        dialog.OkClick();
        ASSERT_EQ(QDialog::Accepted, dialog.result());
        ASSERT_TRUE(dialog.written());
        EXPECT_EQ(path("noon.chf"), dialog.written()->chartFile);
        EXPECT_EQ(path("noon.mxf"), dialog.written()->midpointFile);
    }
    ASSERT_EQ(2u, platform_.saveAsked.size());
    EXPECT_EQ("Save Chart File", platform_.saveAsked[0].title);
    EXPECT_EQ("Greenwich noon.chf", platform_.saveAsked[0].initialName);
    EXPECT_EQ("chf", platform_.saveAsked[0].defaultExt);
    EXPECT_EQ("Save Midpoint Data File", platform_.saveAsked[1].title);
    EXPECT_EQ("noon.mxf", platform_.saveAsked[1].initialName);
    EXPECT_EQ(path(""), platform_.saveAsked[1].initialDir + "/");

    // 2000-01-01 11:00 UT: the Sun at 10 Cap 19 or 20 (an hour before noon, when almanacs give
    // 10 Cap 22).
    dial::TTransit chart;
    chart.loadFromFile(path("noon.chf"));
    ASSERT_EQ(14u, chart.size());
    EXPECT_NEAR(280 + 19.7 / 60, dial::bodyPosition(chart, 1), 1.0 / 60);
    ui::Lines midpoints;
    midpoints.loadFromFile(path("noon.mxf"));
    int pairs = 0;
    for (std::string_view line : midpoints) pairs += ui::charIs(line, 5, ':');
    EXPECT_EQ(78, pairs);
    EXPECT_TRUE(platform_.messages.empty());

    EXPECT_TRUE(QDir(QString::fromStdString(path("settings"))).exists());
    NewChartDialog again(platform_);
    EXPECT_EQ(QStringLiteral("Greenwich noon"), again.NameEdit->text());
    EXPECT_EQ(QDate(2000, 1, 1), again.DateEdit->date());
    EXPECT_EQ(QTime(12, 0), again.TimeEdit->time());
    EXPECT_EQ(QStringLiteral("+1"), again.ZoneEdit->text());
    EXPECT_EQ(QStringLiteral("51N28.6"), again.LatitudeEdit->text());
    EXPECT_EQ(QStringLiteral("0.0005 W"), again.LongitudeEdit->text());
}

// A cancelled name, or one file chosen for both, writes nothing and keeps the dialog open.
TEST_F(DialogTest, NewChartWritesNothingUntilBothNamesAreGood) {
    const std::vector<std::deque<std::optional<std::string>>> answers = {
        {},
        {path("a.chf")},
        {path("a.chf"), path("a.chf")},
    };
    for (const auto& answer : answers) {
        NewChartDialog dialog(platform_);
        fill(dialog, "A", "+00:00", "10", "10");
        platform_.saveAnswers = answer;
        dialog.OkClick();
        EXPECT_EQ(QDialog::Rejected, dialog.result());
        EXPECT_FALSE(dialog.written());
        EXPECT_FALSE(exists(path("a.chf")));
    }
    EXPECT_EQ(
        std::vector<std::string>{"The chart and its midpoint data must go to two different files."},
        platform_.messages);
    EXPECT_TRUE(QSettings().childGroups().indexOf(QLatin1String(NewChartDialog::kSettingsGroup)) <
                0);
}

TEST_F(DialogTest, MakeFilesNamesTheWrongField) {
    const struct {
        QDate from, to;
        const char* zone;
        bool daily, lunations, aspects;
        const char* message;
    } cases[] = {
        {QDate(2000, 1, 2), QDate(2000, 1, 1), "+00:00", true, true, true,
         "The last day (To) is before the first (From)."},
        {QDate(2000, 1, 1), QDate(2000, 1, 1), "-14:30", true, false, false,
         "The zone \"-14:30\" is not an offset from UT such as +01:00 or -05:30 (at most 14 "
         "hours)."},
        {QDate(2000, 1, 1), QDate(2000, 12, 31), "+00:00", false, false, false,
         "Please choose at least one file to make."},
    };
    for (const auto& c : cases) {
        MakeFilesDialog dialog(platform_);
        dialog.FromEdit->setDate(c.from);
        dialog.ToEdit->setDate(c.to);
        dialog.ZoneEdit->setText(c.zone);
        dialog.DailyBox->setChecked(c.daily);
        dialog.LunationsBox->setChecked(c.lunations);
        dialog.AspectsBox->setChecked(c.aspects);
        platform_.messages.clear();
        dialog.OkClick();
        EXPECT_EQ(std::vector<std::string>{c.message}, platform_.messages);
        EXPECT_TRUE(platform_.saveAsked.empty());
        EXPECT_FALSE(dialog.running());
    }
}

// The three files of a quarter, read back by the readers of the dial: the daily lines decode
// day by day, every new or full moon has the Sun as its event planet, and the aspect file's
// aspects have one while its ingresses and stations have none.
TEST_F(DialogTest, MakeFilesWritesWhatTheReadersRead) {
    MakeFilesDialog dialog(platform_);
    dialog.FromEdit->setDate(QDate(1999, 1, 1));
    dialog.ToEdit->setDate(QDate(1999, 3, 31));
    dialog.TimeEdit->setTime(QTime(12, 0));
    dialog.ZoneEdit->setText(QStringLiteral("+01:00"));
    platform_.saveAnswers = {path("daily.txt"), path("nfm1999.txt"), path("e1999.txt")};
    dialog.OkClick();
    EXPECT_TRUE(dialog.running());
    waitUntilStopped(dialog);
    ASSERT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_EQ((std::vector<std::string>{path("daily.txt"), path("nfm1999.txt"), path("e1999.txt")}),
              dialog.written());
    EXPECT_EQ(dialog.ProgressBar->maximum(), dialog.ProgressBar->value());

    ASSERT_EQ(3u, platform_.saveAsked.size());
    EXPECT_EQ("Save Daily Positions", platform_.saveAsked[0].title);
    EXPECT_EQ("daily1999.txt", platform_.saveAsked[0].initialName);
    EXPECT_EQ("Save New and Full Moons", platform_.saveAsked[1].title);
    EXPECT_EQ("nfm1999.txt", platform_.saveAsked[1].initialName);
    EXPECT_EQ("Save Aspects", platform_.saveAsked[2].title);
    EXPECT_EQ("e1999.txt", platform_.saveAsked[2].initialName);

    ui::Lines daily, moons, aspects;
    daily.loadFromFile(path("daily.txt"));
    moons.loadFromFile(path("nfm1999.txt"));
    aspects.loadFromFile(path("e1999.txt"));
    ASSERT_EQ(1u + 90, daily.size());
    EXPECT_EQ(" 3/31", ephemeris::dailyKey(daily[90]));
    for (std::size_t i = 1; i < daily.size(); ++i) {
        const auto sun = ephemeris::CellToDeg(daily[i], 1);
        ASSERT_TRUE(sun) << daily[i];
        // The Sun moves about a degree a day from 10 Cap 20 at 11:00 UT on 1 January.
        const double expected = 280.33 + 1.0109 * static_cast<double>(i - 1);
        EXPECT_NEAR(0, std::remainder(expected - *sun, 360.0), 1.0) << daily[i];
    }
    ASSERT_GE(moons.size(), 5u);
    for (std::string_view line : moons) EXPECT_EQ(1, ephemeris::EventPlanet(line)) << line;
    ASSERT_GE(aspects.size(), 5u);
    for (std::string_view line : aspects) {
        const bool aspect = ui::chars(line, 40, 42) != "-->" && ui::chars(line, 40, 42) != "S/R" &&
                            ui::chars(line, 40, 42) != "S/D";
        EXPECT_EQ(aspect, ephemeris::EventPlanet(line) != 0) << line;
    }

    MakeFilesDialog again(platform_);
    EXPECT_EQ(QDate(1999, 3, 31), again.ToEdit->date());
    EXPECT_EQ(QStringLiteral("+01:00"), again.ZoneEdit->text());
}

// Cancelled while it computes, or stopped by dates the ephemeris lacks: no file is written,
// none that was there is touched, and the dialog stays open.
TEST_F(DialogTest, MakeFilesLeavesNoFileWhenStopped) {
    write("e-old.txt", "old aspects\r\n");
    {
        MakeFilesDialog dialog(platform_);
        dialog.FromEdit->setDate(QDate(1800, 1, 1));
        dialog.ToEdit->setDate(QDate(2399, 12, 31));
        platform_.saveAnswers = {path("daily-new.txt"), path("nfm-new.txt"), path("e-old.txt")};
        dialog.OkClick();
        ASSERT_TRUE(dialog.running());
        dialog.CancelClick();
        waitUntilStopped(dialog);
        EXPECT_NE(QDialog::Accepted, dialog.result());
        EXPECT_TRUE(dialog.isEnabled() && dialog.OkButton->isEnabled());
        EXPECT_TRUE(dialog.written().empty());
    }
    {
        MakeFilesDialog dialog(platform_);
        dialog.FromEdit->setDate(QDate(9990, 1, 1));
        dialog.ToEdit->setDate(QDate(9999, 12, 31));
        platform_.saveAnswers = {path("daily-new.txt"), path("nfm-new.txt"), path("e-old.txt")};
        dialog.OkClick();
        waitUntilStopped(dialog);
        EXPECT_NE(QDialog::Accepted, dialog.result());
        ASSERT_EQ(1u, platform_.messages.size());
        EXPECT_EQ(0u, platform_.messages[0].rfind(almanac::kOutsideEphemeris, 0))
            << platform_.messages[0];
    }
    // A name dialog cancelled: nothing is computed.
    {
        MakeFilesDialog dialog(platform_);
        platform_.saveAnswers = {path("daily-new.txt")};
        dialog.OkClick();
        EXPECT_FALSE(dialog.running());
    }
    EXPECT_FALSE(exists(path("daily-new.txt")));
    EXPECT_FALSE(exists(path("nfm-new.txt")));
    ui::Lines old;
    old.loadFromFile(path("e-old.txt"));
    EXPECT_EQ(ui::Lines{"old aspects"}, old);
    EXPECT_TRUE(platform_.errors.empty());
}

// Each run computes on a worker thread of its own, and every one of them reads the installed
// ephemeris files: damaged files of the same names beside the files the user works on (the
// current directory) change nothing.
TEST_F(DialogTest, MakeFilesIgnoresEphemerisFilesInTheCurrentDirectory) {
    const almanac::DailyRequest days{{1999, 1, 1}, {1999, 2, 28}, 12 * 60, 60};
    const almanac::EventRequest events{{1999, 1, 1}, {1999, 2, 28}, 60};
    const ui::Lines daily = almanac::dailyPositions(days);
    const ui::Lines aspects = almanac::aspectFile(events, almanac::defaultAspectBodies());
    write("sepl_18.se1", std::string(5000, 'x'));
    write("semo_18.se1", std::string(5000, 'x'));
    for (int run = 0; run < 3; ++run) {
        MakeFilesDialog dialog(platform_);
        dialog.FromEdit->setDate(QDate(1999, 1, 1));
        dialog.ToEdit->setDate(QDate(1999, 2, 28));
        dialog.TimeEdit->setTime(QTime(12, 0));
        dialog.ZoneEdit->setText(QStringLiteral("+01:00"));
        const std::string suffix = std::to_string(run) + ".txt";
        platform_.saveAnswers = {path("daily" + suffix), path("nfm" + suffix),
                                 path("e" + suffix)};
        dialog.OkClick();
        ASSERT_TRUE(dialog.running());
        waitUntilStopped(dialog);
        ASSERT_EQ(QDialog::Accepted, dialog.result()) << run;
        ui::Lines written;
        written.loadFromFile(path("daily" + suffix));
        EXPECT_EQ(daily, written) << run;
        written.loadFromFile(path("e" + suffix));
        EXPECT_EQ(aspects, written) << run;
    }
    EXPECT_TRUE(platform_.messages.empty());
    EXPECT_TRUE(platform_.errors.empty());
}

}  // namespace
