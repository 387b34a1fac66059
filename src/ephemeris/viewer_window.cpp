#include "ephemeris/viewer_window.h"

#include <QAction>
#include <QFont>
#include <QListView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <random>

#include "almanac/daily_file.h"
#include "almanac/events.h"
#include "ui/guard.h"
#include "ui/lines_model.h"
#include "ui/load_progress.h"
#include "ui/list_view.h"

namespace {

QListView* makeList(QWidget* page, ui::LinesModel*& model) {
    auto* list = new QListView(page);
    model = new ui::LinesModel(list);
    list->setModel(model);
    // One row height for all, so that a file of millions of lines is laid out without asking
    // each row for its size; the model gives every row the width of the longest line.
    list->setUniformItemSizes(true);
    list->setFont(TEph::listFont());
    model->setUniformFont(TEph::listFont());
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    return list;
}

}  // namespace

TEph::TEph(ui::Platform& platform, QWidget* parent) : QWidget(parent), platform_(platform) {
    setWindowTitle(QStringLiteral("Ephemeris"));
    setAttribute(Qt::WA_DeleteOnClose);
    OpenDialog1.defaultExt = "txt";
    OpenDialog1.initialName = "*.txt";
    buildControls();
    buildMenu();
    connectHandlers();

    const SampleData& sample = sampleData();
    ListBox2Items->setLines(sample.dailyPositions);
    ListBox1Items->setLines(sample.lunations);
    ListBox3Items->setLines(sample.aspects);
}

TEph::~TEph() = default;

QFont TEph::listFont() { return ui::fixedPitchFont(11); }

void TEph::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TabbedNotebook1 = new QTabWidget(this);
    layout->addWidget(TabbedNotebook1);

    auto* daily = new QWidget(TabbedNotebook1);
    ListBox2 = makeList(daily, ListBox2Items);
    TabbedNotebook1->addTab(daily, QStringLiteral("Daily Positions"));
    auto* lunations = new QWidget(TabbedNotebook1);
    ListBox1 = makeList(lunations, ListBox1Items);
    TabbedNotebook1->addTab(lunations, QStringLiteral("New Moons and Full Moons"));
    auto* aspects = new QWidget(TabbedNotebook1);
    ListBox3 = makeList(aspects, ListBox3Items);
    TabbedNotebook1->addTab(aspects, QStringLiteral("Other Aspects"));
    TabbedNotebook1->setCurrentIndex(DailyPositionsPage);
}

void TEph::buildMenu() {
    File1 = new QMenu(QStringLiteral("&File"), this);
    Close1 = File1->addAction(QStringLiteral("Close"));
    Load1 = new QMenu(QStringLiteral("&Load data for..."), this);
    Dailypositions1 = Load1->addAction(QStringLiteral("Daily positions"));
    NewFullMoondata1 = Load1->addAction(QStringLiteral("New/Full Moon data"));
    Otheraspects1 = Load1->addAction(QStringLiteral("Other aspects"));
}

void TEph::connectHandlers() {
    ui::Platform& p = platform_;
    connect(Close1, &QAction::triggered, this, ui::guarded(p, [this] { Close1Click(); }));
    connect(Dailypositions1, &QAction::triggered, this,
            ui::guarded(p, [this] { Dailypositions1Click(); }));
    connect(NewFullMoondata1, &QAction::triggered, this,
            ui::guarded(p, [this] { NewFullMoondata1Click(); }));
    connect(Otheraspects1, &QAction::triggered, this,
            ui::guarded(p, [this] { Otheraspects1Click(); }));
    connect(ListBox1, &QListView::clicked, this, ui::guarded(p, [this] { ListBox1Click(); }));
    connect(ListBox3, &QListView::clicked, this, ui::guarded(p, [this] { ListBox3Click(); }));
}

QList<QMenu*> TEph::childMenus() const { return {File1, Load1}; }

void TEph::shown() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
    else if (isWindow())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TEph::loadInto(ui::LinesModel& list) {
    const std::optional<std::string> name = platform_.openFile(OpenDialog1);
    if (!name) return;
    // Read beside the old lines, which the window shows until the new are in and keeps when
    // the user cancels; a file that cannot be read leaves the list empty.
    // A new file is seen from its first line, whatever place the old one was scrolled to.
    const auto show = [&](ui::Lines lines) {
        list.setLines(std::move(lines));
        for (QListView* view : {ListBox2, ListBox1, ListBox3}) {
            if (view->model() == &list) ui::showFromFirstLine(*view);
        }
    };
    ui::Lines loaded;
    try {
        ui::loadWithProgress(this, loaded, *name);
    } catch (const ui::Cancelled&) {
        throw;
    } catch (...) {
        show(std::move(loaded));
        throw;
    }
    show(std::move(loaded));
}

void TEph::Dailypositions1Click() {
    OpenDialog1.filter = "*.TXT";
    OpenDialog1.title = "Open Ephemeris Data";
    loadInto(*ListBox2Items);
    TabbedNotebook1->setCurrentIndex(DailyPositionsPage);
}

void TEph::NewFullMoondata1Click() {
    TabbedNotebook1->setCurrentIndex(NewFullMoonPage);
    OpenDialog1.title = "Open New Moon/Full Moon data";
    OpenDialog1.filter = "*.TXT";
    loadInto(*ListBox1Items);
}

void TEph::Otheraspects1Click() {
    TabbedNotebook1->setCurrentIndex(OtherAspectsPage);
    OpenDialog1.title = "Open Aspect Data";
    OpenDialog1.filter = "*.TXT";
    loadInto(*ListBox3Items);
}

void TEph::Close1Click() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

const TEph::SampleData& TEph::sampleData() {
    // A few hundred root-findings, done once when the first viewer opens; every viewer then
    // shares the same bytes until a load replaces them.
    static const SampleData data = [] {
        SampleData computed;
        try {
            computed.dailyPositions = almanac::dailyPositions({{1999, 1, 1}, {1999, 1, 31}});
            computed.lunations = almanac::lunationFile({{1998, 1, 1}, {2000, 12, 31}});
            computed.aspects =
                almanac::aspectFile({{1999, 1, 1}, {2003, 12, 31}}, almanac::defaultAspectBodies());
        } catch (const std::exception&) {
            // Only a missing ephemeris could refuse these years; the viewer then opens with
            // empty lists, ready for files.
            computed = {};
        }
        return computed;
    }();
    return data;
}

namespace ephemeris {

const char* const kDonationRequest =
    "Thank you for using ZEVA.\n\n"
    "ZEVA is free. If you use it in your professional or commercial work, please consider a "
    "donation to help its development go on.";

bool showDonationRequest(ui::Platform& platform) {
    std::mt19937 engine(platform.randomSeed());
    const int drawn = std::uniform_int_distribution<int>(0, 9)(engine);
    if (drawn % 3 != 0) return false;
    platform.message(kDonationRequest);
    return true;
}

}  // namespace ephemeris
