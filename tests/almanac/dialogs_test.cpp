// The two almanac dialogs through their widgets: what their fields accept, the files they write
// as the program's readers read them back, the names they ask for, the remembered values, and
// a cancelled run that leaves no file behind.
#include <optional>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "almanac/daily_file.h"
#include "almanac/dialog_fields.h"
#include "almanac/events.h"
#include "almanac/make_files_dialog.h"
#include "almanac/new_chart_dialog.h"
#include "dial/chart_file.h"
#include "ephemeris/daily_lines.h"
#include "ephemeris/event_lines.h"
#include "support/settings.h"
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
        {"-12:00", -720},
        {"-12", -720},
        {"+14:01", std::nullopt},
        {"-12:01", std::nullopt},
        {"-13", std::nullopt},
        {"-14:00", std::nullopt},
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
        // A date or time that does not exist is kept as typed, for the dialog to refuse.
        {almanac::FieldValidator::date(&owner), "2025-02-28", QValidator::Acceptable},
        {almanac::FieldValidator::date(&owner), "2025-02-31", QValidator::Intermediate},
        {almanac::FieldValidator::date(&owner), "2025-02-3", QValidator::Intermediate},
        {almanac::FieldValidator::date(&owner), "2025/02/03", QValidator::Invalid},
        {almanac::FieldValidator::clock(&owner), "12:59", QValidator::Acceptable},
        {almanac::FieldValidator::clock(&owner), "12:61", QValidator::Intermediate},
        {almanac::FieldValidator::clock(&owner), "12.30", QValidator::Invalid},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        int pos = 0;
        EXPECT_EQ(c.state, c.validator->validate(text, pos)) << c.text.toStdString();
    }
}

class DialogTest : public testsupport::WindowTest {
protected:
    std::optional<testsupport::OwnSettings> settings_;
    // The remembered values go to this test's own folder, so that tests run side by side
    // neither see nor clear each other's.
    void SetUp() override {
        WindowTest::SetUp();
        settings_.emplace(path("settings"));
    }
    void TearDown() override {
        settings_.reset();
        WindowTest::TearDown();
    }

    // Replaces a field's text as the user does: select all, then type (or delete).
    static void retype(QLineEdit* edit, const QString& text) {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    static void fill(NewChartDialog& d, const QString& name, const QString& zone,
                     const QString& latitude, const QString& longitude,
                     const QString& date = QStringLiteral("2000-01-01"),
                     const QString& time = QStringLiteral("12:00")) {
        retype(d.NameEdit, name);
        retype(d.DateEdit->lineEdit(), date);
        retype(d.TimeEdit, time);
        retype(d.ZoneEdit, zone);
        retype(d.LatitudeEdit, latitude);
        retype(d.LongitudeEdit, longitude);
    }

    static void fill(MakeFilesDialog& d, const QString& from, const QString& to,
                     const QString& time = QStringLiteral("00:00"),
                     const QString& zone = QStringLiteral("+00:00")) {
        retype(d.FromEdit->lineEdit(), from);
        retype(d.ToEdit->lineEdit(), to);
        retype(d.TimeEdit, time);
        retype(d.ZoneEdit, zone);
    }

    // OK as the user presses it: Return in a field, which the dialog's default button takes.
    static void pressReturn(QWidget* field) { QTest::keyClick(field, Qt::Key_Return); }

    // The temporary files of saves left in the test's folder.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path("")))
            if (entry.path().filename().string().rfind(".zeva-", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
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
         "The zone \"+15:00\" is not an offset from UT from -12:00 to +14:00, such as +01:00 or "
         "-05:30."},
        {"A", "-12:30", "51.5", "0",
         "The zone \"-12:30\" is not an offset from UT from -12:00 to +14:00, such as +01:00 or "
         "-05:30."},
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
    EXPECT_EQ(QStringLiteral("2000-01-01"), again.DateEdit->lineEdit()->text());
    EXPECT_EQ(QStringLiteral("12:00"), again.TimeEdit->text());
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
        const char *from, *to, *time, *zone;
        bool daily, lunations, aspects;
        const char* message;
    } cases[] = {
        {"2000-01-02", "2000-01-01", "00:00", "+00:00", true, true, true,
         "The last day (To) is before the first (From)."},
        {"2000-01-01", "2000-01-01", "00:00", "-14:30", true, false, false,
         "The zone \"-14:30\" is not an offset from UT from -12:00 to +14:00, such as +01:00 or "
         "-05:30."},
        {"2000-01-01", "2000-12-31", "00:00", "+00:00", false, false, false,
         "Please choose at least one file to make."},
        {"2025-02-31", "2025-03-31", "00:00", "+00:00", true, true, true,
         "The first day (From) \"2025-02-31\" does not exist: February 2025 has 28 days."},
        {"2024-01-01", "2024-02-30", "00:00", "+00:00", true, true, true,
         "The last day (To) \"2024-02-30\" does not exist: February 2024 has 29 days."},
        {"2024-01-01", "2024-1-30", "00:00", "+00:00", true, true, true,
         "The last day (To) \"2024-1-30\" is not written as YYYY-MM-DD, such as 2025-03-20."},
        {"2024-01-01", "2024-01-30", "12:61", "+00:00", true, true, true,
         "The time of day \"12:61\" does not exist: the minutes run from 00 to 59."},
        // One daily file holds at most a hundred years; the event files have four-digit years.
        {"1950-01-01", "2050-01-01", "00:00", "+00:00", true, false, false,
         "One daily positions file holds at most 100 years, since its dates give the year with "
         "two digits: from 1950-01-01 its last day is 2049-12-31, as 2050-01-01 would repeat "
         "the date \" 1/ 1/50\". Please make one file for each 100 years: 1950-01-01 to "
         "2049-12-31 and 2050-01-01."},
    };
    for (const auto& c : cases) {
        MakeFilesDialog dialog(platform_);
        fill(dialog, c.from, c.to, c.time, c.zone);
        dialog.DailyBox->setChecked(c.daily);
        dialog.LunationsBox->setChecked(c.lunations);
        dialog.AspectsBox->setChecked(c.aspects);
        platform_.messages.clear();
        dialog.OkClick();
        EXPECT_EQ(std::vector<std::string>{c.message}, platform_.messages);
        EXPECT_TRUE(platform_.saveAsked.empty());
        EXPECT_FALSE(dialog.running());
        // What was typed stays, for the user to mend.
        EXPECT_EQ(QString::fromLatin1(c.from), dialog.FromEdit->lineEdit()->text());
        EXPECT_EQ(QString::fromLatin1(c.to), dialog.ToEdit->lineEdit()->text());
        EXPECT_EQ(QString::fromLatin1(c.time), dialog.TimeEdit->text());
    }
}

// The three files of a quarter, read back by the readers of the dial: the daily lines decode
// day by day, every new or full moon has the Sun as its event planet, and the aspect file's
// aspects have one while its ingresses and stations have none.
TEST_F(DialogTest, MakeFilesWritesWhatTheReadersRead) {
    MakeFilesDialog dialog(platform_);
    fill(dialog, "1999-01-01", "1999-03-31", "12:00", "+01:00");
    platform_.saveAnswers = {path("daily.txt"), path("nfm1999.txt"), path("e1999.txt")};
    dialog.OkClick();
    EXPECT_TRUE(dialog.running());
    waitUntilStopped(dialog);
    ASSERT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_EQ((std::vector<std::string>{path("daily.txt"), path("nfm1999.txt"), path("e1999.txt")}),
              dialog.written());
    EXPECT_EQ(dialog.ProgressBar->maximum(), dialog.ProgressBar->value());
    EXPECT_EQ(QStringLiteral("Every file was written."), dialog.StatusLabel->text());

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

    // The summary of what was written.
    EXPECT_EQ(std::vector<std::string>{"Written, for 1999-01-01 to 1999-03-31:\n"
                                       "Daily positions: " + path("daily.txt") + ", 91 lines\n"
                                       "New and full moons: " + path("nfm1999.txt") + ", " +
                                       std::to_string(moons.size()) + " lines\n"
                                       "Aspects: " + path("e1999.txt") + ", " +
                                       std::to_string(aspects.size()) + " lines"},
              platform_.messages);

    MakeFilesDialog again(platform_);
    EXPECT_EQ(QStringLiteral("1999-03-31"), again.ToEdit->lineEdit()->text());
    EXPECT_EQ(QStringLiteral("+01:00"), again.ZoneEdit->text());
}

// Cancelled while it computes, or stopped by dates the ephemeris lacks: no file is written,
// none that was there is touched, and the dialog stays open.
TEST_F(DialogTest, MakeFilesLeavesNoFileWhenStopped) {
    write("e-old.txt", "old aspects\r\n");
    {
        MakeFilesDialog dialog(platform_);
        fill(dialog, "1800-01-01", "1899-12-31");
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
        fill(dialog, "9990-01-01", "9999-12-31");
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
        fill(dialog, "1999-01-01", "1999-02-28", "12:00", "+01:00");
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
    for (const std::string& message : platform_.messages)
        EXPECT_EQ(std::string::npos, message.find(almanac::kOutsideEphemeris)) << message;
    EXPECT_TRUE(platform_.errors.empty());
}

// A date or time that does not exist is refused by name as typed, whole: nothing is asked or
// written, and the field keeps what the user typed.
TEST_F(DialogTest, NewChartRefusesADateOrTimeThatDoesNotExist) {
    const struct {
        const char *date, *time, *message;
    } cases[] = {
        {"2025-02-31", "12:00", "The date \"2025-02-31\" does not exist: February 2025 has 28 days."},
        {"2024-02-30", "12:00", "The date \"2024-02-30\" does not exist: February 2024 has 29 days."},
        {"2025-04-31", "12:00", "The date \"2025-04-31\" does not exist: April 2025 has 30 days."},
        {"2025-13-01", "12:00", "The date \"2025-13-01\" does not exist: the months run from 01 to 12."},
        {"2025-00-10", "12:00", "The date \"2025-00-10\" does not exist: the months run from 01 to 12."},
        {"0000-01-01", "12:00", "The date \"0000-01-01\" does not exist: the years run from 0001 to 9999."},
        {"2025-2-3", "12:00", "The date \"2025-2-3\" is not written as YYYY-MM-DD, such as 2025-03-20."},
        {"", "12:00", "The date \"\" is not written as YYYY-MM-DD, such as 2025-03-20."},
        {"2025-02-28", "12:61", "The time \"12:61\" does not exist: the minutes run from 00 to 59."},
        {"2025-02-28", "24:00", "The time \"24:00\" does not exist: the hours run from 00 to 23."},
        {"2025-02-28", "12", "The time \"12\" is not written as HH:MM, such as 06:30."},
    };
    // A zone given as an offset and one given by its name read the moment through different
    // fields; both name the field alike.
    for (const char* zone : {"+00:00", "Europe/Berlin"})
    for (const auto& c : cases) {
        NewChartDialog dialog(platform_);
        dialog.show();
        fill(dialog, "A", zone, "10", "10", c.date, c.time);
        platform_.messages.clear();
        pressReturn(dialog.TimeEdit);
        EXPECT_EQ(std::vector<std::string>{c.message}, platform_.messages)
            << zone << " " << c.date << " " << c.time;
        EXPECT_TRUE(platform_.saveAsked.empty());
        EXPECT_EQ(QDialog::Rejected, dialog.result());
        EXPECT_EQ(QString::fromLatin1(c.date), dialog.DateEdit->lineEdit()->text());
        EXPECT_EQ(QString::fromLatin1(c.time), dialog.TimeEdit->text());
        // The line under the fields names the field too, and never calls a whole date that
        // does not exist incomplete alone.
        const QString field = QString::fromLatin1(c.message).section(QLatin1Char(' '), 1, 1);
        EXPECT_EQ(QStringLiteral("Computed for: not yet known (the %1 is incomplete or does not exist)")
                      .arg(field),
                  dialog.UtLabel->text())
            << zone;
    }
}

// Select-all and typing replace the whole date; before OK the dialog shows the moment in UT
// that the chart is then written for.
TEST_F(DialogTest, NewChartShowsTheMomentInUtAndWritesItsChart) {
    NewChartDialog dialog(platform_);
    dialog.show();
    fill(dialog, "Midnight", "+01:00", "52.52", "13.405", "2000-01-01", "12:00");
    EXPECT_EQ(QStringLiteral("Computed for 2000-01-01 11:00 UT (local time 12:00, zone +01:00)"),
              dialog.UtLabel->text());
    retype(dialog.DateEdit->lineEdit(), QStringLiteral("1987-06-15"));
    retype(dialog.TimeEdit, QStringLiteral("00:30"));
    EXPECT_EQ(QStringLiteral("1987-06-15"), dialog.DateEdit->lineEdit()->text());
    EXPECT_EQ(QStringLiteral("Computed for 1987-06-14 23:30 UT (local time 1987-06-15 00:30, "
                             "zone +01:00)"),
              dialog.UtLabel->text());
    retype(dialog.ZoneEdit, QStringLiteral("-05:30"));
    EXPECT_EQ(QStringLiteral("Computed for 1987-06-15 06:00 UT (local time 00:30, zone -05:30)"),
              dialog.UtLabel->text());
    retype(dialog.ZoneEdit, QStringLiteral("+01:00"));

    platform_.saveAnswers = {path("m.chf"), path("m.mxf")};
    pressReturn(dialog.LongitudeEdit);
    ASSERT_EQ(QDialog::Accepted, dialog.result()) << ::testing::PrintToString(platform_.messages);
    ui::Lines chart;
    chart.loadFromFile(path("m.chf"));
    EXPECT_EQ("15 June 1987, 00:30 at +01:00 (1987-06-14 23:30 UT)", chart[1]);
    EXPECT_EQ("Place 52.5200 N, 13.4050 E; mean Node", chart[2]);
}

// When the midpoint file cannot be written, the chart already under the chosen name stays,
// and so does the one under the midpoint name; no temporary file is left.
TEST_F(DialogTest, NewChartWritesBothFilesOrNeither) {
    write("natal.chf", "the chart the user had\r\n");
    QDir(QString::fromStdString(path(""))).mkdir(QStringLiteral("natal.mxf"));  // cannot be written
    {
        NewChartDialog dialog(platform_);
        dialog.show();
        fill(dialog, "New", "+00:00", "10", "10");
        platform_.saveAnswers = {path("natal.chf"), path("natal.mxf")};
        pressReturn(dialog.NameEdit);
        EXPECT_NE(QDialog::Accepted, dialog.result());
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(1u, platform_.errors.size());
        EXPECT_EQ("Cannot create file " + path("natal.mxf") +
                      "\n\nNeither file was written; the files already under these names are as "
                      "they were.",
                  platform_.errors[0]);
    }
    ui::Lines kept;
    kept.loadFromFile(path("natal.chf"));
    EXPECT_EQ(ui::Lines{"the chart the user had"}, kept);
    EXPECT_TRUE(leftovers().empty()) << ::testing::PrintToString(leftovers());

    // The other way round: the chart cannot be written, an old midpoint file stays.
    write("other.mxf", "old midpoints\r\n");
    QDir(QString::fromStdString(path(""))).mkdir(QStringLiteral("other.chf"));
    NewChartDialog dialog(platform_);
    fill(dialog, "New", "+00:00", "10", "10");
    platform_.saveAnswers = {path("other.chf"), path("other.mxf")};
    EXPECT_THROW(dialog.OkClick(), ui::Error);
    kept.loadFromFile(path("other.mxf"));
    EXPECT_EQ(ui::Lines{"old midpoints"}, kept);
    EXPECT_TRUE(leftovers().empty());
}

// The two names are compared as files: a link from one to the other, or a second hard link,
// is one file, and the dialog refuses it before anything is written.
TEST_F(DialogTest, NewChartRefusesTwoNamesOfOneFile) {
    write("natal.chf", "the chart the user had\r\n");
    ASSERT_EQ(0, ::symlink("natal.chf", path("natal.mxf").c_str()));
    ASSERT_EQ(0, ::link(path("natal.chf").c_str(), path("hard.mxf").c_str()));
    ASSERT_EQ(0, ::symlink("new.chf", path("new.mxf").c_str()));  // to a chart not yet there
    ASSERT_EQ(0, ::symlink(".", path("here").c_str()));           // a folder by another name
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {path("natal.chf"), path("natal.mxf")},
        {path("natal.mxf"), path("natal.chf")},
        {path("natal.chf"), path("hard.mxf")},
        {path("new.chf"), path("new.mxf")},
        {path("new.chf"), path("here/new.chf")},
    };
    for (const auto& [chart, midpoints] : pairs) {
        NewChartDialog dialog(platform_);
        dialog.show();
        fill(dialog, "A", "+00:00", "10", "10");
        platform_.messages.clear();
        platform_.saveAnswers = {chart, midpoints};
        pressReturn(dialog.NameEdit);
        EXPECT_EQ(std::vector<std::string>{"The chart and its midpoint data must go to two "
                                           "different files."},
                  platform_.messages)
            << chart << " " << midpoints;
        EXPECT_NE(QDialog::Accepted, dialog.result());
    }
    ui::Lines kept;
    kept.loadFromFile(path("natal.chf"));
    EXPECT_EQ(ui::Lines{"the chart the user had"}, kept);
    EXPECT_FALSE(exists(path("new.chf")));
}

TEST_F(DialogTest, MakeFilesRefusesTwoNamesOfOneFile) {
    ASSERT_EQ(0, ::symlink("daily.txt", path("e.txt").c_str()));
    MakeFilesDialog dialog(platform_);
    dialog.show();
    fill(dialog, "1999-01-01", "1999-01-31");
    platform_.saveAnswers = {path("daily.txt"), path("nfm.txt"), path("e.txt")};
    pressReturn(dialog.ZoneEdit);
    EXPECT_FALSE(dialog.running());
    EXPECT_EQ(std::vector<std::string>{"Each file needs a name of its own: " + path("e.txt") +
                                       " was chosen twice."},
              platform_.messages);
    EXPECT_FALSE(exists(path("daily.txt")));
}

// A file that cannot be written is named, with the files that were written: their lines and
// their dates; the dialog stays open.
TEST_F(DialogTest, MakeFilesSaysWhichFilesWereWritten) {
    QDir(QString::fromStdString(path(""))).mkdir(QStringLiteral("nfm.txt"));
    MakeFilesDialog dialog(platform_);
    fill(dialog, "1999-01-01", "1999-01-31");
    dialog.AspectsBox->setChecked(false);
    platform_.saveAnswers = {path("daily.txt"), path("nfm.txt")};
    dialog.OkClick();
    waitUntilStopped(dialog);
    EXPECT_NE(QDialog::Accepted, dialog.result());
    EXPECT_TRUE(platform_.messages.empty());
    EXPECT_EQ(std::vector<std::string>{"Not written:\nNew and full moons: " + path("nfm.txt") +
                                       " (Cannot create file " + path("nfm.txt") +
                                       ")\n\nWritten, for 1999-01-01 to 1999-01-31:\n"
                                       "Daily positions: " + path("daily.txt") + ", 32 lines"},
              platform_.errors);
    EXPECT_EQ(QStringLiteral("Not every file was written."), dialog.StatusLabel->text());
    ui::Lines daily;
    daily.loadFromFile(path("daily.txt"));
    EXPECT_EQ(32u, daily.size());
}

// A hundred years of daily positions are one file; a day more would repeat a date. The event
// files write four-digit years and take any range.
TEST_F(DialogTest, MakeFilesTakesAHundredYearsOfDailyPositions) {
    const struct {
        const char *from, *to;
        bool daily;
        bool asks;
    } cases[] = {
        {"1950-01-01", "2049-12-31", true, true},
        {"1950-01-01", "2050-01-01", true, false},
        {"2000-03-01", "2100-02-28", true, true},
        {"2000-03-01", "2100-03-01", true, false},
        {"1950-01-01", "2250-01-01", false, true},
    };
    for (const auto& c : cases) {
        MakeFilesDialog dialog(platform_);
        fill(dialog, c.from, c.to);
        dialog.DailyBox->setChecked(c.daily);
        platform_.saveAsked.clear();
        platform_.messages.clear();
        platform_.saveAnswers = {std::nullopt};
        dialog.OkClick();
        EXPECT_EQ(c.asks, !platform_.saveAsked.empty()) << c.from << " " << c.to;
        EXPECT_EQ(c.asks, platform_.messages.empty()) << c.from << " " << c.to;
    }
}

// The Node: mean by default, true when chosen, said in the chart's third line and remembered;
// the aspect file of Make files takes the same choice.
TEST_F(DialogTest, TheNodeIsChosenAndRemembered) {
    ui::Lines mean, truly;
    for (const bool trueNode : {false, true}) {
        NewChartDialog dialog(platform_);
        dialog.show();
        fill(dialog, "Node", "+00:00", "10", "10");
        EXPECT_EQ(trueNode ? 1 : 0, dialog.NodeBox->currentIndex());  // remembered from the last
        if (!trueNode) QTest::keyClick(dialog.NodeBox, Qt::Key_Up);
        const std::string name = trueNode ? "true" : "mean";
        platform_.saveAnswers = {path(name + ".chf"), path(name + ".mxf")};
        pressReturn(dialog.NameEdit);
        ASSERT_EQ(QDialog::Accepted, dialog.result());
        (trueNode ? truly : mean).loadFromFile(path(name + ".chf"));
        // The next dialog offers the true Node: chosen now.
        if (!trueNode) {
            NewChartDialog next(platform_);
            next.show();
            QTest::keyClick(next.NodeBox, Qt::Key_Down);
            EXPECT_EQ(QStringLiteral("True node"), next.NodeBox->currentText());
            fill(next, "Node", "+00:00", "10", "10");
            platform_.saveAnswers = {path("t.chf"), path("t.mxf")};
            pressReturn(next.NameEdit);
            ASSERT_EQ(QDialog::Accepted, next.result());
        }
    }
    EXPECT_EQ("Place 10.0000 N, 10.0000 E; mean Node", mean[2]);
    EXPECT_EQ("Place 10.0000 N, 10.0000 E; true Node", truly[2]);
    EXPECT_EQ("Node", ui::chars(truly[13], 1, 4));
    EXPECT_NE(mean[13], truly[13]);
    for (int line = 3; line < 13; ++line) EXPECT_EQ(mean[line], truly[line]);

    MakeFilesDialog dialog(platform_);
    dialog.show();
    EXPECT_EQ(QStringLiteral("Mean node"), dialog.NodeBox->currentText());
    QTest::keyClick(dialog.NodeBox, Qt::Key_Down);
    fill(dialog, "1999-03-01", "1999-03-31");
    dialog.DailyBox->setChecked(false);
    dialog.LunationsBox->setChecked(false);
    platform_.saveAnswers = {path("e-true.txt")};
    dialog.OkClick();
    waitUntilStopped(dialog);
    ASSERT_EQ(QDialog::Accepted, dialog.result());
    ui::Lines aspects;
    aspects.loadFromFile(path("e-true.txt"));
    const almanac::EventRequest request{{1999, 3, 1}, {1999, 3, 31}, 0};
    EXPECT_EQ(almanac::aspectFile(request, almanac::withNode(almanac::defaultAspectBodies(),
                                                             almanac::NodeKind::True)),
              aspects);
    EXPECT_NE(almanac::aspectFile(request, almanac::defaultAspectBodies()), aspects);
    MakeFilesDialog again(platform_);
    EXPECT_EQ(QStringLiteral("True node"), again.NodeBox->currentText());
}

// At its first size the dialog shows every label whole, every field wide enough for its hint,
// and fits a 1024x768 screen.
TEST_F(DialogTest, NewChartShowsItsLabelsAndHintsWhole) {
    for (const bool filled : {false, true}) {
        NewChartDialog dialog(platform_);
        if (filled) fill(dialog, "A", "+00:00", "10", "10");
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_LE(dialog.width(), 1024 - 40);
        EXPECT_LE(dialog.height(), 768 - 80);
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->isVisible()) continue;
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text().remove(
                                          QLatin1Char('&'))))
                << label->text().toStdString();
        }
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            if (!edit->isVisible()) continue;
            const int hint = edit->fontMetrics().horizontalAdvance(edit->placeholderText());
            EXPECT_GT(edit->width() - 12, hint) << edit->placeholderText().toStdString();
        }
        // The longest moment fits.
        EXPECT_GE(dialog.UtLabel->width(),
                  dialog.UtLabel->fontMetrics().horizontalAdvance(QStringLiteral(
                      "Computed for 2025-03-19 23:30 UT (local time 2025-03-20 00:30, zone "
                      "+01:00)")));
    }
}

// The calendar of a date box opens on the date typed and takes the keys: the arrows move the
// day, Return takes it, Escape closes it and changes nothing.
TEST_F(DialogTest, TheCalendarPicksADateWithTheKeys) {
    QWidget window;
    auto* box = new almanac::DateBox(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    retype(box->lineEdit(), QStringLiteral("2026-12-25"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = box->calendar();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(QDate(2026, 12, 25), calendar->selectedDate());
    QWidget* keys = calendar->focusWidget() ? calendar->focusWidget() : calendar;
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(QStringLiteral("2026-12-26"), box->lineEdit()->text());

    box->showCalendar();
    ASSERT_TRUE(calendar->isVisible());
    keys = calendar->focusWidget() ? calendar->focusWidget() : calendar;
    QTest::keyClick(keys, Qt::Key_Down);
    QTest::keyClick(keys, Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(QStringLiteral("2026-12-26"), box->lineEdit()->text());
}

}  // namespace
