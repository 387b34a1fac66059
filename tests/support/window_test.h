// Support for window tests: one QApplication for the test program, a fresh temporary folder as
// the current directory with a data folder inside it, the scripted platform and a frame.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <string>

#include "dial/dial_window.h"
#include "frame/main_form.h"
#include "support/settings.h"
#include "ui/scripted_platform.h"
#include "witte/witte_window.h"

namespace testsupport {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        keepUserSettingsAlone();
        if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[8] = "zevatst";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

inline const bool kQtEnvironmentRegistered =
    (::testing::AddGlobalTestEnvironment(new QtEnvironment), true);

// Writes a file byte-exact.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lines joined with CR LF, as the user's files are.
inline std::string crlf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

inline std::string padTo(std::string s, std::size_t n) {
    s.resize(std::max(s.size(), n), ' ');
    return s;
}

// A midpoint line: label at 1..4, ":" at 5, position at 7..13, factors at 15 and 37.
inline std::string mp(const std::string& label, const std::string& pos, const std::string& f1,
                      const std::string& f2) {
    return padTo(label + ": " + pos + " " + f1, 36) + f2;
}

// An aspect line: "Midpoint", the position at 16..22, the aspect, the factor at 37.
inline std::string asp(const std::string& pos, const std::string& kind, const std::string& factor) {
    return padTo(padTo("Midpoint", 15) + pos + " " + kind, 36) + factor;
}

// A body line of a chart file: «Name: 15Ari23» padded, as charts write them.
inline std::string bodyLine(const std::string& name4, const std::string& position) {
    return name4 + ": " + position;
}

// A 14-line chart whose bodies stand at the given positions (Sun .. Node).
inline std::string chart(const std::array<std::string, 11>& positions,
                         const std::string& asc = "10Can05", const std::string& mc = "20Ari00") {
    static const char* names[11] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi",
                                    "Satu", "Uran", "Nept", "Plut", "Node"};
    std::string text = crlf({"Constructed chart for tests", "01.01.2000 12:00", ""});
    for (int i = 0; i < 11; ++i) {
        std::string line = bodyLine(names[i], positions[static_cast<std::size_t>(i)]);
        if (i == 0 || i == 9) {
            line.resize(65, ' ');
            line += (i == 0 ? "Asc :" : "Mid :");
            line += " " + (i == 0 ? asc : mc);
        }
        text += line + "\r\n";
    }
    return text;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // File names that contain "chf" or "prg" tell their kind, so the folder must not.
        while (dir_->path().contains(QStringLiteral("chf"), Qt::CaseInsensitive) ||
               dir_->path().contains(QStringLiteral("prg"), Qt::CaseInsensitive)) {
            dir_ = std::make_unique<QTemporaryDir>(kTemplate());
        }
        ASSERT_TRUE(dir_->isValid());
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(dir_->path());
        QDir(dir_->path()).mkdir(QStringLiteral("zeva"));
        platform_.setDataDir(path("zeva"));
    }

    void TearDown() override {
        frame_.reset();
        QApplication::processEvents();
        QDir::setCurrent(oldCwd_);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty())
            << "a window was left behind";
    }

    std::string path(const std::string& name) const {
        return (dir_->path() + QStringLiteral("/")).toStdString() + name;
    }
    void write(const std::string& name, const std::string& bytes) { writeFile(path(name), bytes); }

    TMainForm& frame() {
        if (!frame_) {
            frame_ = std::make_unique<TMainForm>(platform_);
            frame_->show();
            // The formula window comes over the frame once the window system shows the frame,
            // and the keyboard stays with the frame (the offscreen platform activates every
            // window it shows).
            QElapsedTimer clock;
            clock.start();
            while (!(frame_->Witte && frame_->Witte->isVisible()) && clock.elapsed() < 3000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            QApplication::processEvents();
            frame_->activateWindow();
            while (QApplication::activeWindow() != frame_.get() && clock.elapsed() < 3000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return *frame_;
    }
    dial::DialState& state() { return frame().state(); }

    TMDIChild* newDial() {
        frame().FileNewItemClick();
        return frame().activeDial();
    }

    ui::ScriptedPlatform platform_;
    static QString kTemplate() { return QDir::tempPath() + QStringLiteral("/zevatest-XXXXXX"); }
    std::unique_ptr<QTemporaryDir> dir_ = std::make_unique<QTemporaryDir>(kTemplate());
    QString oldCwd_;
    std::unique_ptr<TMainForm> frame_;
};

}  // namespace testsupport
