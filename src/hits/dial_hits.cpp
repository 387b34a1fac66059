// The dial window's hit commands: the transit chart's bodies from the context menu and the
// "Transit" submenu, all transit planets, the progressed chart and its bodies. The menus also
// carry the event checks, whose handlers are in src/ephemeris/dial_ephemeris.cpp.
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

#include "dial/chart_file.h"
#include "dial/dial_window.h"
#include "ui/load_progress.h"
#include "dial/file_names.h"
#include "zodiac/zodiac.h"

namespace {

const std::string kSeparator(30, '=');

}  // namespace

void TMDIChild::buildHitMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    struct ContextItem {
        const char* caption;
        void (TMDIChild::*handler)();
    };
    const ContextItem context[] = {
        {"&Sun", &TMDIChild::Sun1Click},         {"&Moon", &TMDIChild::Moon1Click},
        {"&Mercury", &TMDIChild::Mercury1Click}, {"&Venus", &TMDIChild::Venus1Click},
        {"&Mars", &TMDIChild::Mars1Click},       {"&Jupiter", &TMDIChild::Jupiter1Click},
        {"&Saturn", &TMDIChild::Saturn1Click},   {"&Uranus", &TMDIChild::Uranus1Click},
        {"&Neptune", &TMDIChild::Neptune1Click}, {"&Pluto", &TMDIChild::Pluto1Click},
        {"&Node", &TMDIChild::NodeClick},
    };
    int key = Qt::Key_F1;
    for (const ContextItem& item : context) {
        addItem(PopupMenu1, QString::fromLatin1(item.caption), item.handler,
                QKeySequence(Qt::SHIFT | static_cast<Qt::Key>(key++)));
    }
    Ephemeris1 = addItem(PopupMenu1, QStringLiteral("&Ephemeris"), &TMDIChild::Ephemeris1Click);
    // The menu stays the window's child as QMenu made it: a popup, which closes after a choice,
    // on Escape and on a click outside it. Reparenting a widget resets its window flags, and
    // the menu would then open as a window of its own that stays.

    Hitsby1 = new QMenu(QStringLiteral("&Hits by..."));
    addItem(Hitsby1, QStringLiteral("&All planets"), &TMDIChild::AllPlanets1Click);
    addItem(Hitsby1, QStringLiteral("All progressed planets"), &TMDIChild::AllProgressedplanets1Click);
    Entireeventlist1 =
        addItem(Hitsby1, QStringLiteral("&Entire event list"), &TMDIChild::Entireeventlist1Click);
    Entireeventlist1->setEnabled(false);  // until event data is loaded in this window

    QMenu* transit = Hitsby1->addMenu(QStringLiteral("Transit"));
    QMenu* progressed = Hitsby1->addMenu(QStringLiteral("Progressed"));
    struct SubItem {
        const char* caption;
        void (TMDIChild::*transit)();
        void (TMDIChild::*progressed)();
    };
    const SubItem items[] = {
        {"Sun", &TMDIChild::Sun2Click, &TMDIChild::Sun3Click},
        {"Moon", &TMDIChild::Moon2Click, &TMDIChild::Moon3Click},
        {"Mercury", &TMDIChild::Mercury2Click, &TMDIChild::Mercury3Click},
        {"Venus", &TMDIChild::Venus2Click, &TMDIChild::Venus3Click},
        {"Mars", &TMDIChild::Mars2Click, &TMDIChild::Mars3Click},
        {"Jupiter", &TMDIChild::Jupiter2Click, &TMDIChild::Jupiter3Click},
        {"Saturn", &TMDIChild::Sarurn1Click, &TMDIChild::Saturn2Click},
        {"Uranus", &TMDIChild::Uranus2Click, &TMDIChild::Uranus3Click},
        {"Neptune", &TMDIChild::Neptune2Click, &TMDIChild::Neptune3Click},
        {"Pluto", &TMDIChild::Pluto2Click, &TMDIChild::Pluto3Click},
        {"Node", &TMDIChild::Node1Click, &TMDIChild::Node2Click},
    };
    for (const SubItem& item : items) {
        addItem(transit, QString::fromLatin1(item.caption), item.transit);
        addItem(progressed, QString::fromLatin1(item.caption), item.progressed);
    }
    N1 = addItem(Hitsby1, QStringLiteral("Events at this point"), &TMDIChild::N1Click);
}

// ---------------------------------------------------------------- transit hits

void TMDIChild::transitContextHit(int planet, const char* header) {
    if (!state_.ChFileSelected) return;
    state_.Midp.degree = dial::bodyPosition(state_.TChart, planet);
    ProcessData(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
    appendPad(header + ui::fromShown(Edit2->text()));
}

void TMDIChild::Sun1Click() { transitContextHit(1, "Hits by Transit Sun "); }
void TMDIChild::Moon1Click() { transitContextHit(2, "Hits by Transit Moon "); }
void TMDIChild::Mercury1Click() { transitContextHit(3, "Hits by Transit Mercury "); }
void TMDIChild::Venus1Click() { transitContextHit(4, "Hits by Transit Venus "); }
void TMDIChild::Mars1Click() { transitContextHit(5, "Hits by Transit Mars "); }
void TMDIChild::Jupiter1Click() { transitContextHit(6, "Hits by Transit Jupiter "); }
void TMDIChild::Saturn1Click() { transitContextHit(7, "Hits by Transit Saturn "); }
void TMDIChild::Uranus1Click() { transitContextHit(8, "Hits by Transit Uranus "); }
void TMDIChild::Neptune1Click() { transitContextHit(9, "Hits by Transit Neptune "); }
void TMDIChild::Pluto1Click() { transitContextHit(10, "Hits by Transit Pluto "); }

void TMDIChild::NodeClick() {
    ListBox2Items->clear();
    if (!state_.ChFileSelected) return;
    state_.Midp.degree = dial::bodyPosition(state_.TChart, 11);
    ProcessData(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
    appendPad("Hits by Transit Node");
}

void TMDIChild::submenuHit(const dial::TTransit& chart, bool selected, int planet) {
    ListBox2Items->clear();
    if (!selected) return;
    state_.Midp.degree = zodiac::Round(dial::bodyPosition(chart, planet));
    ProcessData1(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
}

void TMDIChild::transitSubmenuHit(int planet) {
    submenuHit(state_.TChart, state_.ChFileSelected, planet);
}

void TMDIChild::Sun2Click() { transitSubmenuHit(1); }
void TMDIChild::Moon2Click() { transitSubmenuHit(2); }
void TMDIChild::Mercury2Click() { transitSubmenuHit(3); }
void TMDIChild::Venus2Click() { transitSubmenuHit(4); }
void TMDIChild::Mars2Click() { transitSubmenuHit(5); }
void TMDIChild::Jupiter2Click() { transitSubmenuHit(6); }
void TMDIChild::Sarurn1Click() { transitSubmenuHit(7); }
void TMDIChild::Uranus2Click() { transitSubmenuHit(8); }
void TMDIChild::Neptune2Click() { transitSubmenuHit(9); }
void TMDIChild::Pluto2Click() { transitSubmenuHit(10); }
void TMDIChild::Node1Click() { transitSubmenuHit(11); }

void TMDIChild::allPlanetHits(const dial::TTransit& chart, bool selected, const char* refusal) {
    ListBox2Items->clear();
    if (!selected) {
        platform_.message(refusal);
        return;
    }
    for (int planet = 1; planet <= 11; ++planet) {
        state_.Midp.degree = dial::bodyPosition(chart, planet);
        ProcessData1(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
        appendPad(kSeparator);
    }
}

void TMDIChild::AllPlanets1Click() {
    allPlanetHits(state_.TChart, state_.ChFileSelected,
                  "You have NOT selected the chart or the transit data");
}

// ---------------------------------------------------------------- progressed chart and hits

void TMDIChild::Loadprogressedchartdata1Click() {
    ui::FileDialog dialog;
    dialog.title = "Select progressed chart data file";
    dialog.filter = "Progressed chart data|prg";
    dialog.initialName = "*.prg";
    dialog.defaultExt = "prg";
    dialog.initialDir = platform_.dataDir();
    const std::optional<std::string> chosen = platform_.openFile(dialog);
    if (!chosen) return;
    // A name that is not a progressed chart's, or a file that cannot be read, leaves the chart
    // loaded before and its flag as they were, so that the two never disagree.
    if (!dial::isProgressedFileName(*chosen)) return;
    loadProgressedFile(*chosen);
}

void TMDIChild::loadProgressedFile(const std::string& name) {
    dial::TTransit chart;  // a failed read keeps the chart the dial had
    ui::loadAnewWithProgress(this, chart, name);
    state_.TPChart = std::move(chart);
    Edit5->setText(ui::showText(name));
    appendPad("Progressed file is : " + name);
    state_.PChFileSelected = true;
}

void TMDIChild::AllProgressedplanets1Click() {
    allPlanetHits(state_.TPChart, state_.PChFileSelected,
                  "You have NOT selected the progressed chart");
}

void TMDIChild::progressedSubmenuHit(int planet) {
    submenuHit(state_.TPChart, state_.PChFileSelected, planet);
}

void TMDIChild::Sun3Click() { progressedSubmenuHit(1); }
void TMDIChild::Moon3Click() { progressedSubmenuHit(2); }
void TMDIChild::Mercury3Click() { progressedSubmenuHit(3); }
void TMDIChild::Venus3Click() { progressedSubmenuHit(4); }

void TMDIChild::Mars3Click() {
    progressedSubmenuHit(5);
    if (state_.PChFileSelected) appendPad("       |---------ProgMars");
}

void TMDIChild::Jupiter3Click() { progressedSubmenuHit(6); }
void TMDIChild::Saturn2Click() { progressedSubmenuHit(7); }
void TMDIChild::Uranus3Click() { progressedSubmenuHit(8); }
void TMDIChild::Neptune3Click() { progressedSubmenuHit(9); }
void TMDIChild::Pluto3Click() { progressedSubmenuHit(10); }
void TMDIChild::Node2Click() { progressedSubmenuHit(11); }
