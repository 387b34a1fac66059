// The frame window TMainForm: speed bar, child-window area, banner and status line, the "&Dial"
// and "&Window" menus, the dial limit, the enabling rule and the frame's commands on the active
// child window.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

#include "dial/dial_state.h"
#include "ephemeris/viewer_window.h"
#include "keywords/keyword_window.h"
#include "ui/frame_seam.h"
#include "ui/platform.h"

class QAction;
class QDialog;
class QIcon;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class QWidget;
class TEph;
class TMDIChild;
class TWitte;
namespace picture {
class DialPictureDock;
}
namespace library {
class ChartLibraryWindow;
}
namespace almanac {
struct NewChartResult;
}

class TMainForm : public QMainWindow, public ui::FrameSeam {
public:
    static constexpr int Dial = 3;

    explicit TMainForm(ui::Platform& platform, QWidget* parent = nullptr);
    ~TMainForm() override;

    // --- the child windows
    int MDIChildCount() const;
    QWidget* activeChild() const;       // the active child's content, or null
    TMDIChild* activeDial() const;      // the active child when it is a dial window
    Tkw* activeKeywordWindow() const;   // the active child when it is a keyword window
    QMdiSubWindow* addChild(QWidget* content, const QString& caption);
    TMDIChild* CreateMDIChild(const QString& name);
    // The seam the child windows open other windows through.
    Tkw* openKeywordWindow() override;
    TEph* openEphemerisViewer() override;
    TEph* activeViewer() const;         // the active child when it is an ephemeris viewer
    // The chart library's seam (frame_library.cpp).
    void openDialOnChart(const std::string& midpointFile, const std::string& chartFile) override;
    void loadTransitChart(const std::string& chartFile) override;
    void loadProgressedChart(const std::string& chartFile) override;
    void loadNatalChart(const std::string& chartFile) override;
    QWidget* openChartLibrary() override;
    // New charts go into the library (its window, where open, shows them).
    std::function<almanac::NewChartResult(const ui::Lines&)> chartKeeper();
    library::ChartLibraryWindow* chartLibraryWindow() const;
    QMdiArea* mdiArea() const { return ClientArea; }

    // --- commands
    void FileNewItemClick();
    void SpeedButton7Click() { FileNewItemClick(); }
    void FileCloseItemClick();
    void FileExitItemClick();
    void SpeedButton6Click();
    void WindowCascadeItemClick();
    void WindowTileItemClick();
    void WindowArrangeItemClick();
    void WindowMinimizeItemClick();
    void UpdateMenuItems();
    void ShowHint(const QString& hint);
    void HelpGuideClick();
    void HelpAboutClick();

    // The program's icon (a dial), for the frame, its children and the desktop.
    static QIcon programIcon();

    void OpenBtnClick();
    void SaveBtnClick();
    void CutBtnClick();
    void CopyBtnClick();
    void PasteBtnClick();
    void SpeedButton1Click();  // "kw"
    void SpeedButton2Click();  // "Tr"
    void SpeedButton8Click();  // "Eph"
    void SpeedButton5Click();  // the event list toggle
    void NewChartItemClick();
    void MakeFilesItemClick();
    void ChartsItemClick();    // "&Charts...": the chart library
    void ChartsButtonClick() { ChartsItemClick(); }
    // A file of "Recent files": midpoint data in a new dial, a chart as the active dial's
    // transit chart.
    void openRecent(const std::string& name);
    // The computed transits, for the active dial (src/frame/frame_transits.cpp).
    void TransitsForItemClick();
    void TransitsNowItemClick();
    void SpeedButton10Click() { TransitsNowItemClick(); }  // "Now"
    void StartChartItemClick();
    // With the setting on, the transits of this moment, written where the setting says and read
    // in place of n.chf.
    void computeStartChart();
    void SpeedButton9Click();  // "WF"
    void menWitteClick();
    void SpeedButton3Click();  // "Pad"
    void SpeedButton4Click() { Print1Click(); }
    void Print1Click();

    dial::DialState& state() { return *state_; }
    // The formula window, one for the run, owned by the frame: made and shown once the frame is
    // on the screen, or at once by formulaWindow().
    TWitte* Witte = nullptr;
    TWitte* formulaWindow();
    // The drawn dial of the active dial window.
    picture::DialPictureDock* PictureDock = nullptr;
    ui::Platform& platform() { return platform_; }

    // --- controls
    QWidget* SpeedPanel = nullptr;
    QToolButton* SpeedButton7 = nullptr;  // "New"
    QToolButton* OpenBtn = nullptr;
    QToolButton* SaveBtn = nullptr;
    QToolButton* CutBtn = nullptr;
    QToolButton* CopyBtn = nullptr;
    QToolButton* PasteBtn = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "kw"
    QToolButton* SpeedButton2 = nullptr;  // "Tr"
    QToolButton* SpeedButton8 = nullptr;  // "Eph"
    QToolButton* SpeedButton9 = nullptr;  // "WF"
    QToolButton* SpeedButton3 = nullptr;  // "Pad"
    QToolButton* SpeedButton4 = nullptr;  // print
    QToolButton* SpeedButton5 = nullptr;  // the event list toggle
    QToolButton* SpeedButton6 = nullptr;  // exit
    QToolButton* ChartsButton = nullptr;  // "Charts"
    QToolButton* SpeedButton10 = nullptr;  // "Now": transits for now
    QMdiArea* ClientArea = nullptr;
    QWidget* Panel3 = nullptr;  // banner
    QWidget* Panel1 = nullptr;  // status bar
    QLabel* StatusLine = nullptr;

    QMenu* File1 = nullptr;    // "&Dial"
    QMenu* Window1 = nullptr;  // "&Window"
    QAction* FileNewItem = nullptr;
    QAction* menWitte = nullptr;
    QAction* NewChartItem = nullptr;   // "New &chart..."
    QAction* MakeFilesItem = nullptr;  // "Make &ephemeris files..."
    QAction* ChartsItem = nullptr;     // "&Charts..."
    QMenu* RecentFiles1 = nullptr;     // "Recent &files"
    QAction* TransitsForItem = nullptr;  // "&Transits for..."
    QAction* TransitsNowItem = nullptr;  // "Transits for n&ow"
    QAction* StartChartItem = nullptr;   // "Today's transit chart at &start..."
    QAction* FileCloseItem = nullptr;
    QAction* Print1 = nullptr;
    QAction* FileExitItem = nullptr;
    QAction* WindowCascadeItem = nullptr;
    QAction* WindowTileItem = nullptr;
    QAction* WindowArrangeItem = nullptr;
    QAction* WindowMinimizeItem = nullptr;
    QMenu* View1 = nullptr;    // "&View": the drawn dial
    QMenu* Help1 = nullptr;    // "&Help"
    QAction* GuideItem = nullptr;
    QAction* AboutItem = nullptr;

    // Puts the formula window beside the child-window area or inside it (see placement.h), at
    // a size that shows 20 lines of its memo where there is room. Done when the frame is first
    // shown, and again as the window system settles the frame's place and size, until the user
    // first presses a key or a mouse button.
    void placeFormulaWindow();
    QSize formulaWindowSize() const;  // without its window frame
    void setVisible(bool visible) override;
    void showFormulaWindowAtStart();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void createSpeedBar();
    void createMenus();
    void createHelpMenu();
    void createBanner();
    void createStatusBar();
    void createTransitItems();
    // The first dial of the run says once in its pad when n.chf is not of today.
    void noteStaleTransitChart(TMDIChild* dial);
    void subWindowActivated(QMdiSubWindow* sub);
    void mergeMenus(QWidget* child);
    void placeInside(QMdiSubWindow* sub, QWidget* content);
    void rebuildWindowMenu();
    QToolButton* addSpeedButton(const QString& caption, const QString& hint,
                                void (TMainForm::*handler)());

    ui::Platform& platform_;
    std::unique_ptr<dial::DialState> state_;
    QList<QPointer<QAction>> mergedMenus_;  // a closed child takes its menus with it
    QSet<QMdiSubWindow*> closing_;  // closed, not yet destroyed
    QPointer<QMdiSubWindow> lastActive_;  // the child whose activation step ran last
    bool tearingDown_ = false;
    QPointer<QDialog> guide_;
    bool pictureSized_ = false;
    QPointer<library::ChartLibraryWindow> chartLibrary_;
    bool formulaShown_ = false;
    bool formulaFollows_ = false;  // the formula window keeps its place by the area
    bool placePending_ = false;
    bool staleChartNoted_ = false;
};
