// The dial window TMDIChild: the midpoint list of one file, the harmonic listing, the dial
// controls, the scratch pad and the commands on them. Handlers of the hit commands, panels and
// the pair finder are defined in src/hits; those of the commands on daily positions, events and
// trees in src/ephemeris.
#pragma once

#include <QFont>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "dial/dial_state.h"
#include "dial/listing.h"
#include "dial/dial_source.h"
#include "ui/child_window.h"
#include "ui/frame_seam.h"
#include "ui/lines_model.h"
#include "ui/list_view.h"
#include "ui/platform.h"

namespace ephemeris {
struct DialView;
}

class QAction;
class QComboBox;
class QFocusFrame;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QSplitter;
class QSpinBox;

class TMDIChild : public QWidget, public ui::ChildWindow, public dial::DialSource {
public:
    TMDIChild(ui::FrameSeam& frame, dial::DialState& state, ui::Platform& platform,
              QWidget* parent = nullptr);
    ~TMDIChild() override;

    QList<QMenu*> childMenus() const override;
    void shown() override { FormShow(); }
    void activated() override { FormActivate(); }
    // Asks to save a scratch pad changed since it was last saved.
    bool confirmClose() override;

    // The size a new dial window opens at: whole lines in its lists.
    QSize preferredSize() const override;

    // What the drawn dial reads and moves: the listing's position and harmonic, and a move as
    // the scroll bar makes it.
    double position() const override { return state_.Midp.degree; }
    int harmonic() const override { return state_.Midp.hn; }
    const dial::DialState& dialState() const override { return state_; }
    void moveTo(double degree) override;
    void showBlock(int midpointLine) override;
    std::string midpointFile() const override { return midpointFileName(); }
    Report report() const override;
    std::string progressedChartName() const override;
    std::string natalChartName() const override { return natalChartFile(); }

    // The caption shown on the window's title bar.
    void setCaption(const QString& caption);
    QString caption() const;

    // --- the harmonic listing, writing into ListBox1, Memo1 and Edit2
    void ProcessData(double zo, int hn, int& Point);
    void ProcessData1(double zo, int hn, int& Point);

    // --- creation, loading, closing
    void FormCreate();
    void Open1Click();
    // Open's step after its dialog: a chart file becomes the transit chart, any other file the
    // dial's midpoint data (also from "Recent files").
    void openFile(const std::string& name);
    void FormClose();
    void FormShow();
    void FormActivate();

    // --- dial controls
    void SpinEdit1Change();
    void ScrollBar1Change();
    void Button1Click();  // +Degree
    void Button2Click();  // -Degree
    void Button3Click();  // +Sign
    void Button4Click();  // -Sign
    void Button5Click();  // Reset
    // Sets the scroll bar (clamped to 0..360); when the value changes its change handler runs
    // at once, and a failure in it travels to the caller.
    void setScrollBarPosition(long long value);
    // Sets the spin edit (clamped to 1..32); when the value changes its change handler runs.
    void setSpinEditValue(int value);

    // --- pictures and the scratch pad
    void ListBox1Click();
    void ListBox2Click();
    void Close1Click();  // "&Save"
    // The save dialog and the save; false when cancelled. A failed save raises ui::Error.
    bool savePad();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void SelectAll1Click();
    void ClearScPad1Click();
    void appendPad(const std::string& line);
    void appendPad(const ui::Lines& lines);
    ui::Lines padLines() const;
    void setPadLines(const ui::Lines& lines);

    // --- transit hits (context menu and "Transit" submenu)
    void Sun1Click();
    void Moon1Click();
    void Mercury1Click();
    void Venus1Click();
    void Mars1Click();
    void Jupiter1Click();
    void Saturn1Click();
    void Uranus1Click();
    void Neptune1Click();
    void Pluto1Click();
    void NodeClick();
    void Sun2Click();
    void Moon2Click();
    void Mercury2Click();
    void Venus2Click();
    void Mars2Click();
    void Jupiter2Click();
    void Sarurn1Click();
    void Uranus2Click();
    void Neptune2Click();
    void Pluto2Click();
    void Node1Click();
    void AllPlanets1Click();

    // --- progressed chart and progressed hits
    void Loadprogressedchartdata1Click();
    // The progressed chart from a file chosen elsewhere (the chart library), whatever its name.
    void loadProgressedFile(const std::string& name);
    void AllProgressedplanets1Click();
    void Sun3Click();
    void Moon3Click();
    void Mercury3Click();
    void Venus3Click();
    void Mars3Click();
    void Jupiter3Click();
    void Saturn2Click();
    void Uranus3Click();
    void Neptune3Click();
    void Pluto3Click();
    void Node2Click();

    // --- the dial's natal chart and the charts computed for it (src/dial/dial_natal.cpp,
    // src/almanac/dial_charts.cpp)
    // The chart file the dial's midpoints come from; empty where none is known.
    const std::string& natalChartFile() const { return natalChart_; }
    void setNatalChartFile(const std::string& name);
    // Loads a chart file as the transit chart, as "&Open" loads one: TChart, trFile, Label6, the
    // pad line, ChFileSelected. Nothing is listed. (A computed progressed chart is loaded by
    // loadProgressedFile, as "Load progressed chart data" loads one.)
    void loadTransitChart(const std::string& name);
    void Transitsfor1Click();     // "Transits for..."
    void Transitsfornow1Click();  // "Transits for now"
    void Progressedchartfor1Click();  // "Progressed chart for..."

    // --- pair finder and rotation
    void ComBox1Change();
    void ComBox2Change();
    void BitBtn1Click();  // "Find"
    void Button6Click();  // "Rotate"

    // --- daily positions, event lists, trees and the dense point
    void Loaddailypositions1Click();
    void Showdailypositions1Click();
    void Searchdates1Click();
    void Loadeventdata1Click();
    // Shows or hides the event list; the frame's toggle button runs it for the active dial.
    void Showeventsdata1Click();
    void Entireeventlist1Click();
    void N1Click();  // "Events at this point"
    void ListBox3Click();
    void Create1Click();
    void Treehits1Click();
    void Finddensepoint1Click();
    void Ephemeris1Click();  // the context menu's viewer, without the donation request

    // --- panels, strength, keywords
    void Panel11Click();
    void Panel21Click();
    void Panel31Click();
    void Panel41Click();
    void Showtodaysstrength1Click();
    void Keywords1Click();

    // --- controls (named as the form names them)
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel5 = nullptr;
    QFrame* Panel6 = nullptr;
    QFrame* Panel7 = nullptr;
    QFrame* Panel8 = nullptr;
    QLabel* Label1 = nullptr;  // "Harmonic "
    QLabel* Label2 = nullptr;  // the midpoint file of this window
    QLabel* Label3 = nullptr;  // "Planetary Pictures (Scratch Pad)"
    QLabel* Label4 = nullptr;  // "Scroll Entire Zodiac"
    QLabel* Label5 = nullptr;  // "Total Points"
    QLabel* Label6 = nullptr;  // the transit file chosen in this window
    QLabel* Label7 = nullptr;  // "Harmonic Groupings" (on Panel7)
    ui::ListView* ListBox1 = nullptr;
    QListView* ListBox2 = nullptr;
    QListView* ListBox3 = nullptr;  // the event list, hidden until shown
    ui::LinesModel* ListBox1Items = nullptr;
    ui::LinesModel* ListBox2Items = nullptr;
    ui::LinesModel* ListBox3Items = nullptr;
    QLineEdit* Edit2 = nullptr;  // "Total Points"
    QLabel* Label11 = nullptr;  // "P1"
    QLabel* Label12 = nullptr;  // "P2"
    QComboBox* ComBox1 = nullptr;  // P1
    QComboBox* ComBox2 = nullptr;  // P2
    QPushButton* BitBtn1 = nullptr;  // "Find", enabled by loading daily positions here
    QPushButton* Button6 = nullptr;  // "Rotate"
    QGroupBox* GroupBox1 = nullptr;  // "Loaded Files"
    QLabel* Label8 = nullptr;   // "Daily positions data"
    QLineEdit* Edit3 = nullptr;
    QLabel* Label9 = nullptr;   // "Planerary event data"
    QLineEdit* Edit4 = nullptr;
    QLabel* Label10 = nullptr;  // "Progressed chart data"
    QLineEdit* Edit5 = nullptr;
    QLabel* Label13 = nullptr;  // "Natal chart"
    QLineEdit* Edit6 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QFocusFrame* ScrollBarFocus = nullptr;  // drawn round ScrollBar1 while it has the focus
    QPlainTextEdit* Memo1 = nullptr;
    QScrollArea* ControlsScroll = nullptr;  // holds Panel3
    QSplitter* ColumnSplitter = nullptr;  // between the left and right columns
    QSplitter* ListSplitter = nullptr;    // between the upper list and the groupings

    // --- menus of the window, merged into the frame's menu bar while it is active
    QMenu* File1 = nullptr;      // "&File"
    QMenu* Edit1 = nullptr;      // "&Edit"
    QMenu* Hitsby1 = nullptr;    // "&Hits by..."
    QMenu* Ephemeris2 = nullptr; // "E&phemeris"
    QMenu* Tree1 = nullptr;      // "&Tree"
    QMenu* Display1 = nullptr;   // "Display"
    QMenu* PopupMenu1 = nullptr; // the context menu
    QAction* Open1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Keywords1 = nullptr;
    QMenu* RecentFiles1 = nullptr;  // "Recent &files"
    QAction* Copy1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* ClearScPad1 = nullptr;
    QAction* Entireeventlist1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Loaddailypositions1 = nullptr;
    QAction* Showdailypositions1 = nullptr;
    QAction* Searchdates1 = nullptr;
    QAction* Loadeventdata1 = nullptr;
    QAction* Showeventsdata1 = nullptr;
    QAction* Create1 = nullptr;
    QAction* Treehits1 = nullptr;
    QAction* Finddensepoint1 = nullptr;
    QAction* Ephemeris1 = nullptr;
    QAction* Progressedchartfor1 = nullptr;

    dial::DialState& state() { return state_; }
    ui::Platform& platform() { return platform_; }

    // The pad's font, also used on paper.
    static QFont padFont();

    // The event list stands where the midpoint list stands and hides it while visible.
    bool eventListVisible() const;
    void setEventListVisible(bool visible);
    // The settings of the open dialog, also used by the frame's open command.
    static ui::FileDialog openDialog();
    // Loads a midpoint file into the midpoint list and the dial state, at the given position
    // and the harmonic of the spin edit, and lists. A file that cannot be read leaves both lists
    // as they were.
    void loadMidpointFile(const std::string& name, double degree);
    // The name of this window's midpoint file, as Label2 shows it.
    std::string midpointFileName() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    // The widths of the left column at whole lines, and of the dial controls.
    int wholeLineWidth() const;
    int controlsWidth() const;
    // Reads a midpoint file into the midpoint list and returns its lines for the dial; the
    // list follows the rules of LinesModel::loadFromFile on failure.
    ui::Lines readMidpointFile(const std::string& name);
    // The hit menus and the panels (defined in src/hits), the ephemeris and tree menus (in
    // src/ephemeris).
    void buildHitMenus();
    void buildEphemerisMenus();
    void buildDisplayMenus();
    // The natal chart's row in "Loaded Files", and "Progressed chart for..." in "E&phemeris".
    void buildNatalChartRow();
    void buildAlmanacMenus();
    // The natal chart, asked for once where the dial does not know it; none when cancelled.
    std::optional<std::string> askNatalChart();
    // Writes a computed chart beside the natal chart under the name given, loads it as the
    // transit or progressed chart and lists the dial again.
    void writeAndLoadTransits(const ui::Lines& chart, const std::string& fileName);
    void writeAndLoadProgressed(const ui::Lines& chart, const std::string& fileName);
    // Runs a command of the ephemeris layer on what the window shows: the factor boxes, the
    // scroll bar, the result list and whether the event list is shown go in; what the command
    // changed comes back into the controls, the pad in one edit between its messages, also when
    // the command fails, whose error then travels on.
    void runOnView(const std::function<void(ephemeris::DialView&)>& command);
    void fillView(ephemeris::DialView& view) const;
    void writeView(const ephemeris::DialView& view);
    // Sets a factor box's text without running its change handler.
    void setFactorText(QComboBox* box, const std::string& text);
    // Appends lines from..to of lines to the pad in one edit.
    void appendPadRange(const ui::Lines& lines, std::size_t from, std::size_t to);
    // Puts a listing's output into the controls; partial output after a failure too.
    void showListing(dial::ListingOutput& out);
    void runListing(bool everyPicture, double zo, int hn, int& Point);
    void stepDial(double step, bool clearResults);
    void transitContextHit(int planet, const char* header);
    void transitSubmenuHit(int planet);
    void progressedSubmenuHit(int planet);
    void submenuHit(const dial::TTransit& chart, bool selected, int planet);
    void allPlanetHits(const dial::TTransit& chart, bool selected, const char* refusal);
    // Adds a menu item with its handler connected through the guard.
    QAction* addItem(QMenu* menu, const QString& caption, void (TMDIChild::*handler)(),
                     const QKeySequence& shortcut = {});
    // The same for an item that carries a check mark which only its handler sets.
    QAction* addCheckItem(QMenu* menu, const QString& caption, void (TMDIChild::*handler)());

    ui::FrameSeam& frame_;
    dial::DialState& state_;
    ui::Platform& platform_;
    std::string natalChart_;
    dial::ListingOutput listingRoom_;  // the room the next listing writes into
};
