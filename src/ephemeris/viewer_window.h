// The ephemeris viewer TEph: a daily positions file, a new/full moon file and an aspect file on
// three tabbed pages, for reading. Each viewer has lists of its own; loading a file here changes
// nothing in any other window.
#pragma once

#include <QWidget>

#include "ui/child_window.h"
#include "ui/lines.h"
#include "ui/platform.h"

class QAction;
class QListView;
class QMenu;
class QTabWidget;

namespace ui {
class LinesModel;
}

class TEph : public QWidget, public ui::ChildWindow {
public:
    // The pages of TabbedNotebook1, in their order.
    enum Page { DailyPositionsPage = 0, NewFullMoonPage = 1, OtherAspectsPage = 2 };

    explicit TEph(ui::Platform& platform, QWidget* parent = nullptr);
    ~TEph() override;

    QList<QMenu*> childMenus() const override;
    // The viewer opens maximised: its window inside the frame, or itself on its own.
    void shown() override;

    void Dailypositions1Click();
    void NewFullMoondata1Click();
    void Otheraspects1Click();
    void Close1Click();
    // A click on a line of an event list only selects it.
    void ListBox1Click() {}
    void ListBox3Click() {}

    QTabWidget* TabbedNotebook1 = nullptr;
    QListView* ListBox2 = nullptr;  // "Daily Positions"
    QListView* ListBox1 = nullptr;  // "New Moons and Full Moons"
    QListView* ListBox3 = nullptr;  // "Other Aspects"
    ui::LinesModel* ListBox2Items = nullptr;
    ui::LinesModel* ListBox1Items = nullptr;
    ui::LinesModel* ListBox3Items = nullptr;

    QMenu* File1 = nullptr;  // "&File"
    QAction* Close1 = nullptr;
    QMenu* Load1 = nullptr;  // "&Load data for..."
    QAction* Dailypositions1 = nullptr;
    QAction* NewFullMoondata1 = nullptr;
    QAction* Otheraspects1 = nullptr;

    // The one open dialog of the three loads; each load sets its title and filter.
    ui::FileDialog OpenDialog1;

    // The data a new viewer shows, computed by the almanac once for the whole run: daily
    // positions for January 1999 with the header, the new and full moons of 1998 to 2000, and
    // the aspects, ingresses and stations of 1999 to 2003 (0:00 UT, times in UT).
    struct SampleData {
        ui::Lines dailyPositions;
        ui::Lines lunations;
        ui::Lines aspects;
    };
    static const SampleData& sampleData();

    // The font of the lists, in which the columns of the files line up.
    static QFont listFont();

private:
    void buildControls();
    void buildMenu();
    void connectHandlers();
    // Asks for a file with OpenDialog1; when one is chosen, the list is cleared and then filled
    // with its lines and shown from its first line (a file that cannot be read leaves the list
    // empty).
    void loadInto(ui::LinesModel& list);

    ui::Platform& platform_;
};

namespace ephemeris {

// Before a viewer that "Show daily positions" opens: the request for a donation, shown with
// four draws in ten (a whole number from 0 to 9 divisible by 3) of a generator seeded afresh.
// Whether it was shown.
bool showDonationRequest(ui::Platform& platform);
// The text of that request.
extern const char* const kDonationRequest;

}  // namespace ephemeris
