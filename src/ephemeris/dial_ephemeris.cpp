// The dial window's commands on daily positions and event files: loading them, the date search,
// the event list and its two checks, the event day, the trees and the dense point, and the
// viewer. The work is the ephemeris layer's; the window hands it what its controls show and
// puts back what the command changed.
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "dial/dial_window.h"
#include "ephemeris/date_search.h"
#include "ephemeris/decoded_days.h"
#include "ephemeris/dense_point.h"
#include "ephemeris/dial_view.h"
#include "ephemeris/event_checks.h"
#include "ephemeris/event_day.h"
#include "ephemeris/tree.h"
#include "ephemeris/viewer_window.h"
#include "ui/load_progress.h"
#include "ui/platform.h"
#include "ui/list_view.h"

void TMDIChild::buildEphemerisMenus() {
    Ephemeris2 = new QMenu(QStringLiteral("E&phemeris"));
    Loaddailypositions1 = addCheckItem(Ephemeris2, QStringLiteral("Load &daily positions"),
                                       &TMDIChild::Loaddailypositions1Click);
    Showdailypositions1 = addItem(Ephemeris2, QStringLiteral("Show daily &positions"),
                                  &TMDIChild::Showdailypositions1Click);
    Searchdates1 =
        addItem(Ephemeris2, QStringLiteral("&Search dates"), &TMDIChild::Searchdates1Click);
    Loadeventdata1 = addCheckItem(Ephemeris2, QStringLiteral("Load &event data"),
                                  &TMDIChild::Loadeventdata1Click);
    Showeventsdata1 = addCheckItem(Ephemeris2, QStringLiteral("Show e&vents data"),
                                   &TMDIChild::Showeventsdata1Click);
    addItem(Ephemeris2, QStringLiteral("Load progressed chart data"),
            &TMDIChild::Loadprogressedchartdata1Click);
    addItem(Ephemeris2, QStringLiteral("Show today's strength"),
            &TMDIChild::Showtodaysstrength1Click);

    Tree1 = new QMenu(QStringLiteral("&Tree"));
    Create1 = addItem(Tree1, QStringLiteral("&Create"), &TMDIChild::Create1Click);
    Treehits1 = addItem(Tree1, QStringLiteral("Dates hit by this tree"), &TMDIChild::Treehits1Click);
    Finddensepoint1 =
        addItem(Tree1, QStringLiteral("Find dense point"), &TMDIChild::Finddensepoint1Click);

    // Until daily positions are loaded in this window; a load in another window serves this
    // one's listings and checks, but does not enable these.
    Searchdates1->setEnabled(false);
    Treehits1->setEnabled(false);
}

// ---------------------------------------------------------------- the window's view

void TMDIChild::fillView(ephemeris::DialView& view) const {
    view.eventListVisible = eventListVisible();
    view.P1 = ui::fromShown(ComBox1->currentText());
    view.P2 = ui::fromShown(ComBox2->currentText());
    view.scrollBar = ScrollBar1->value();
    view.results = ListBox1Items->lines();
}

void TMDIChild::setFactorText(QComboBox* box, const std::string& text) {
    if (ui::fromShown(box->currentText()) == text) return;
    const QSignalBlocker blocker(box);
    box->setCurrentText(ui::showText(text));
}

void TMDIChild::writeView(const ephemeris::DialView& view) {
    setFactorText(ComBox1, view.P1);
    setFactorText(ComBox2, view.P2);
    if (ScrollBar1->value() != view.scrollBar) {
        // The command has already run the bar's change handler where it moved.
        const QSignalBlocker blocker(ScrollBar1);
        ScrollBar1->setValue(view.scrollBar);
    }
    if (view.listed) ListBox1Items->setLines(view.results);
    if (view.counted) Edit2->setText(QString::number(state_.Npoint));
    std::size_t written = 0;
    for (const ephemeris::DialView::Message& message : view.messages) {
        appendPadRange(view.pad, written, message.atPadLine);
        written = std::max(written, message.atPadLine);
        platform_.message(message.text);
    }
    appendPadRange(view.pad, written, view.pad.size());
    if (view.listed) notifyMoved();
}

void TMDIChild::runOnView(const std::function<void(ephemeris::DialView&)>& command) {
    ephemeris::DialView view;
    fillView(view);
    try {
        command(view);
    } catch (...) {
        writeView(view);
        throw;
    }
    writeView(view);
}

// ---------------------------------------------------------------- daily positions

void TMDIChild::Loaddailypositions1Click() {
    ui::FileDialog dialog;
    dialog.filter = "Ephemeris files(*.txt)";
    dialog.initialName = "*.txt";
    dialog.title = "Open Ephemeris Data";
    const std::optional<std::string> chosen = platform_.openFile(dialog);
    if (!chosen) return;
    const std::string& name = *chosen;
    // Read and decoded on a worker beside the old positions, which a cancel keeps; a file that
    // cannot be read leaves none (or, on a line too long, the lines before it), for every dial
    // window. Decoded now, so that no search waits for it.
    dial::DailyPositions loaded;
    try {
        ui::runWithProgress(this, QStringLiteral("Reading %1").arg(ui::showText(name)),
                            [&](ui::LoadProgress& progress) {
                                ui::Lines lines;
                                try {
                                    if (!lines.loadFromFile(name, &progress)) return;
                                } catch (...) {
                                    loaded.setLines(std::move(lines));
                                    throw;
                                }
                                loaded.setLines(std::move(lines));
                                ephemeris::decodedDays(loaded);
                            });
    } catch (const ui::Cancelled&) {
        throw;
    } catch (...) {
        state_.TEphemeris = std::move(loaded);
        throw;
    }
    state_.TEphemeris = std::move(loaded);
    Edit3->setText(ui::showText(name));
    Searchdates1->setEnabled(true);
    Treehits1->setEnabled(true);
    BitBtn1->setEnabled(true);
    Loaddailypositions1->setChecked(true);
    appendPad("Ephemeris file " + name + " loaded...");
}

void TMDIChild::Showdailypositions1Click() {
    ephemeris::showDonationRequest(platform_);
    frame_.openEphemerisViewer();
}

void TMDIChild::Ephemeris1Click() { frame_.openEphemerisViewer(); }

void TMDIChild::Searchdates1Click() {
    runOnView([this](ephemeris::DialView& view) {
        ephemeris::searchDates(state_.TEphemeris, state_.Midp.degree, view.P1, view.P2, view.pad);
    });
}

// ---------------------------------------------------------------- events

void TMDIChild::Loadeventdata1Click() {
    ui::FileDialog dialog;
    dialog.title = "Open Events Data";
    // Shown before the dialog opens, and still shown if the user cancels.
    setEventListVisible(true);
    dialog.filter = "Event files|e*.TXT; nfm*.TXT";
    dialog.defaultExt = "txt";
    dialog.multiSelect = true;
    const std::optional<std::string> chosen = platform_.openFile(dialog);
    if (!chosen) return;
    // A file that cannot be opened leaves the list as it was (LinesModel::loadFromFile).
    ListBox3Items->loadFromFile(*chosen);
    ui::showFromFirstLine(*ListBox3);
    Edit4->setText(ui::showText(*chosen));
    Loadeventdata1->setChecked(true);
    Entireeventlist1->setEnabled(true);
    Showeventsdata1->setChecked(eventListVisible());
}

void TMDIChild::Showeventsdata1Click() {
    setEventListVisible(!eventListVisible());
    Showeventsdata1->setChecked(eventListVisible());
}

void TMDIChild::Entireeventlist1Click() {
    runOnView([this](ephemeris::DialView& view) {
        ephemeris::checkEntireEventList(state_, view, ListBox3Items->lines());
    });
}

void TMDIChild::N1Click() {
    runOnView([this](ephemeris::DialView& view) {
        ephemeris::checkEventsAtPoint(state_, view, ListBox3Items->lines());
    });
}

void TMDIChild::ListBox3Click() {
    const QModelIndex current = ListBox3->currentIndex();
    if (!current.isValid()) return;
    const std::string E(ListBox3Items->at(current.row()));
    runOnView([this, &E](ephemeris::DialView& view) { ephemeris::eventDay(state_, view, E); });
}

// ---------------------------------------------------------------- trees and the dense point

void TMDIChild::Create1Click() {
    runOnView([this](ephemeris::DialView& view) { ephemeris::createTree(state_, view); });
}

void TMDIChild::Treehits1Click() {
    const bool loadedHere = Loaddailypositions1->isChecked();
    runOnView([this, loadedHere](ephemeris::DialView& view) {
        ephemeris::treeDates(state_, view, loadedHere);
    });
}

void TMDIChild::Finddensepoint1Click() {
    runOnView([this](ephemeris::DialView& view) {
        // The count is seen to run: the box is painted at once, without waiting for the loop.
        view.countShown = [this](int count) {
            Edit2->setText(QString::number(count));
            Edit2->repaint();
        };
        ephemeris::findDensePoint(state_, view);
    });
}
