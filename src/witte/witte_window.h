// The formula window TWitte: a natal and a transit chart, the formula A+B-C of three chosen
// factors, the formulae on a whole degree, the list of all formulae, the transit hits to them,
// the natal chart and today's strengths, all written into its memo, which it also prints.
// One top-level window beside the frame for the whole run: closing it only hides it.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "dial/chart_file.h"
#include "ui/frame_seam.h"
#include "ui/lines.h"
#include "ui/platform.h"
#include "witte/formulae.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

class TWitte : public QWidget {
public:
    // A window of its own, also with a parent (which then owns it and keeps it above itself).
    // Its "kw" and "Eph" buttons open their windows through the seam.
    TWitte(ui::Platform& platform, ui::FrameSeam& frame, QWidget* parent = nullptr);
    ~TWitte() override;

    // Shows the window again as it was left, also when it was closed or minimised.
    void bringToFront();

    // Whether the memo holds changes since the window was made or markMemoSaved() last ran; the
    // frame asks with it, when the program ends, whether the memo should be saved.
    bool memoModified() const;
    // After the frame has saved memoLines(): the memo counts as unchanged again.
    void markMemoSaved();
    ui::Lines memoLines() const;

    // --- loading (Open1Click: menu, labels kept; OpenBtnClick: speed button, labels set)
    void Open1Click();
    void OpenBtnClick();
    // The natal chart from a file chosen elsewhere (the chart library), shown as the speed
    // button's load shows it.
    void loadNatalFile(const std::string& name, bool fromSpeedButton = true);
    void OpenTransitProgressiondata1Click();
    // Loads a chart file as the transit chart, as "Load &transit/progression data" does.
    void loadTransitChart(const std::string& name);
    // "Transits for..." and "Transits for now": a transit chart computed for the natal chart,
    // written beside it and loaded as the transit chart (src/witte/witte_transits.cpp).
    void Transitsfor1Click();
    void Transitsfornow1Click();

    // --- the formula of the selectors, the formulae on a degree, the position text
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void Button1Click();  // "Find &points"
    void Button2Click();  // "C&lear"
    void ScrollBar1Change();
    // Sets the scroll bar (clamped to 0..360); when the value changes its change handler runs.
    void setScrollBarPosition(int value);

    // --- formula lists and transit hits
    void Listformulae1Click();
    void AllPlanets1Click();
    void Sun1Click();
    void TransitMoon1Click();
    void TransitMercury1Click();
    void TransitVenus1Click();
    void TransitMars1Click();
    void TransitJupiter1Click();
    void TransitSaturn1Click();
    void TransitUranus1Click();
    void TransitNeptune1Click();
    void TransitPluto1Click();
    void TransitNode1Click();

    // --- display, printing, clipboard, closing, other windows
    void Natalchart1Click();
    void Todaysstrengths1Click();
    void PrintFormulae1Click();
    void SpeedButton4Click() { PrintFormulae1Click(); }
    void Copy1Click();
    void CopyBtnClick() { Copy1Click(); }
    void Cut1Click();
    void CutBtnClick() { Cut1Click(); }
    void Paste1Click();
    void PasteBtnClick() { Paste1Click(); }
    void SelectAll1Click();
    void SpeedButton3Click() { Button2Click(); }  // "Pad"
    void Exit1Click();
    void SpeedButton6Click() { Exit1Click(); }
    void BitBtn1Click() { Exit1Click(); }
    void SpeedButton1Click();  // "kw"
    void SpeedButton2Click();  // "Eph"

    // --- the charts: natal and transit (or progression)
    dial::TTransit TChart;
    dial::TTransit TTran;

    // --- controls (named as the form names them)
    QWidget* SpeedPanel = nullptr;
    QToolButton* OpenBtn = nullptr;
    QToolButton* CutBtn = nullptr;
    QToolButton* CopyBtn = nullptr;
    QToolButton* PasteBtn = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "kw"
    QToolButton* SpeedButton2 = nullptr;  // "Eph"
    QToolButton* SpeedButton3 = nullptr;  // "Pad"
    QToolButton* SpeedButton4 = nullptr;  // print
    QToolButton* SpeedButton6 = nullptr;  // exit
    QWidget* Panel1 = nullptr;            // the upper panel, above the memo
    QGroupBox* GroupBox3 = nullptr;       // "Find sensitive points at this position"
    QLineEdit* Edit2 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;       // "Set A+B-C"
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QLabel* Label1 = nullptr;             // "+"
    QLabel* Label2 = nullptr;             // "-"
    QGroupBox* GroupBox1 = nullptr;       // "Files Opened (Chart , Transit/Progress)"
    QLabel* Label3 = nullptr;             // the natal chart file
    QLabel* Label4 = nullptr;             // the transit chart file
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;     // "&File"
    QMenu* Edit1 = nullptr;     // "&Edit"
    QMenu* Hitsby1 = nullptr;   // "&Hits by "
    QMenu* Display1 = nullptr;  // "&Display"
    QAction* Open1 = nullptr;
    QAction* OpenTransitProgressiondata1 = nullptr;
    QAction* Transitsfor1 = nullptr;
    QAction* Transitsfornow1 = nullptr;
    QAction* PrintFormulae1 = nullptr;
    QAction* Listformulae1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* AllPlanets1 = nullptr;
    QAction* Sun1 = nullptr;
    QAction* TransitMoon1 = nullptr;
    QAction* TransitMercury1 = nullptr;
    QAction* TransitVenus1 = nullptr;
    QAction* TransitMars1 = nullptr;
    QAction* TransitJupiter1 = nullptr;
    QAction* TransitSaturn1 = nullptr;
    QAction* TransitUranus1 = nullptr;
    QAction* TransitNeptune1 = nullptr;
    QAction* TransitPluto1 = nullptr;
    QAction* TransitNode1 = nullptr;
    QAction* Natalchart1 = nullptr;
    QAction* Todaysstrengths1 = nullptr;

private:
    void buildSpeedBar();
    void buildControls();
    void buildMenus();
    void connectControls();
    // A slot that runs the handler through the guard, with the platform's dialogs over this
    // window while it runs.
    std::function<void()> guardedHandler(void (TWitte::*handler)());
    QAction* addItem(QMenu* menu, const QString& caption, void (TWitte::*handler)(),
                     const QKeySequence& shortcut = {});
    QToolButton* addSpeedButton(const QString& caption, const QString& hint,
                                void (TWitte::*handler)());

    void loadNatal(bool fromSpeedButton);
    // The formula commands: their lines go into the memo in one edit, also the lines written
    // before a failure, and the selectors show where the command left them.
    void runCommand(const std::function<void(witte::Output&)>& command);
    void transitHits(int line);
    void currentFormula();
    void setSelectors(const witte::Formula& formula);
    void appendMemo(const ui::Lines& lines);

    ui::Platform& platform_;
    ui::FrameSeam& frame_;
    // The names the two open dialogs last returned, for the print header.
    std::string natalFileName_ = "r.chf";
    std::string transitFileName_;
};
