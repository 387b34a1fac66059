// The dial window's display commands: hiding and showing its panels, today's strength in the
// scratch pad, and a keyword window.
#include <QFrame>
#include <QMenu>

#include "dial/dial_window.h"

void TMDIChild::buildDisplayMenus() {
    Display1 = new QMenu(QStringLiteral("Display"));
    QMenu* hide = Display1->addMenu(QStringLiteral("Hide/UnHide"));
    addItem(hide, QStringLiteral("Panel1"), &TMDIChild::Panel11Click);
    addItem(hide, QStringLiteral("Panel 2"), &TMDIChild::Panel21Click);
    addItem(hide, QStringLiteral("Panel 3"), &TMDIChild::Panel31Click);
    addItem(hide, QStringLiteral("Panel 4"), &TMDIChild::Panel41Click);
}

namespace {

void toggle(QWidget* panel) { panel->setVisible(panel->isHidden()); }

}  // namespace

// The captions name the panels in the order the user sees them, not by their own names.
void TMDIChild::Panel11Click() { toggle(Panel3); }
void TMDIChild::Panel21Click() { toggle(Panel4); }
void TMDIChild::Panel31Click() { toggle(Panel6); }
void TMDIChild::Panel41Click() { toggle(Panel5); }

void TMDIChild::Showtodaysstrength1Click() {
    ui::Lines strength;
    strength.loadFromFile(platform_.dataFile("n.str"));
    setPadLines(strength);
}

void TMDIChild::Keywords1Click() { frame_.openKeywordWindow(); }
