/*
 * Builds the main window and passes its commands on: a menu entry or button calls a handler here,
 * which as a rule looks up the active child window and calls the matching method on it. Children
 * live in ClientArea; addChild wires a new one up, the area's activation signal swaps its menus
 * into the menu bar, and UpdateMenuItems sets which commands can be used. A closed child exists
 * until Qt frees it, so closing_ records it and the code that counts or looks up children leaves
 * it out. The formula window is made once, after the frame has appeared, and is kept in place
 * beside it until the user's first key or click. Construction follows a fixed order because later
 * steps use widgets of earlier ones, and the destructor deletes the children before the state_
 * they refer to.
 */
#include "frame/main_form.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "dial/dial_window.h"
#include "almanac/make_files_dialog.h"
#include "almanac/new_chart_dialog.h"
#include "dial/file_names.h"
#include "frame/placement.h"
#include "ephemeris/viewer_window.h"
#include "keywords/keyword_window.h"
#include "picture/dial_picture.h"
#include "ui/child_window.h"
#include "ui/guard.h"
#include "ui/load_progress.h"
#include "ui/recent_files.h"
#include "ui/speed_bar.h"
#include "ui/memo.h"
#include "witte/witte_window.h"

namespace {

const QColor kNavy(0, 0, 128);

// Returns the widget it was given, so a call can wrap the creation in one expression. The palette
// alone would not be enough: a plain child widget does not paint its own background unless
// autoFillBackground is set.
QWidget* coloured(QWidget* widget, const QColor& background, const QColor& text = Qt::white) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    return widget;
}

// A child window's own Close carries the platform's Close key, which is Ctrl+W on Linux and
// there the formula window's key: Qt would find two owners for it and run neither. A child
// closes with Ctrl+F4 instead, as in other multiple-document programs.
void giveOwnCloseKey(QMdiSubWindow* sub) {
    const QList<QKeySequence> platformClose = QKeySequence::keyBindings(QKeySequence::Close);
    // The close action may hang on the subwindow or on its system menu, so both lists are
    // searched. An action found in both is handled twice, with the same result.
    QList<QAction*> actions = sub->actions();
    if (QMenu* menu = sub->systemMenu()) actions += menu->actions();
    for (QAction* action : actions) {
        const QList<QKeySequence> keys = action->shortcuts();
        const bool closes = std::any_of(keys.begin(), keys.end(), [&](const QKeySequence& key) {
            return platformClose.contains(key);
        });
        // setShortcut replaces the action's whole list of keys, not just the one that matched. An
        // action with both Ctrl+F4 and Ctrl+W is left with Ctrl+F4 alone.
        if (closes) action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    }
}

}  // namespace

TMainForm::TMainForm(ui::Platform& platform, QWidget* parent)
    : QMainWindow(parent), platform_(platform), state_(std::make_unique<dial::DialState>()) {
    setWindowTitle(QStringLiteral("ZEVA  (ZEVA)"));
    setWindowIcon(programIcon());
    // Makes the frame the parent of the platform's dialogs. In main the platform outlives the
    // frame, so the destructor has to take this pointer back.
    platform_.setDialogParent(this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    // createTransitItems must come last of these four: it inserts its entries before
    // FileCloseItem, which createMenus makes, and puts its button beside SpeedButton2, which
    // createSpeedBar makes.
    createMenus();
    createHelpMenu();
    createSpeedBar();
    createTransitItems();
    ClientArea = new QMdiArea(central);
    ClientArea->setBackground(QColor(0, 0, 255));
    ClientArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ClientArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Closing the active child brings back the one used before it.
    ClientArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    createBanner();
    createStatusBar();
    layout->addWidget(SpeedPanel);
    layout->addWidget(ClientArea, 1);
    layout->addWidget(Panel3);
    layout->addWidget(Panel1);

    // The drawn dial beside the area, following the active dial window.
    PictureDock = new picture::DialPictureDock(platform_, this);
    addDockWidget(Qt::RightDockWidgetArea, PictureDock);
    PictureDock->fillViewMenu(View1);
    // The dial's report, after "&Print...".
    {
        const QList<QAction*> items = File1->actions();
        const qsizetype at = items.indexOf(Print1);
        // The actions are inserted before the entry that follows Print1. With Print1 last or not
        // found, next is null, and insertActions then appends at the end of the menu.
        QAction* next = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
        File1->insertActions(next, {PictureDock->picture()->PrintReport1,
                                    PictureDock->picture()->SaveReport1});
    }

    // Connected after the menus, buttons and dock exist, because the slot uses them all through
    // UpdateMenuItems. The call that follows gives the commands their first state: no child is
    // open, so they start disabled.
    connect(ClientArea, &QMdiArea::subWindowActivated, this, &TMainForm::subWindowActivated);
    UpdateMenuItems();

    // The formula window, one for the run, is made and shown over the frame once the frame is
    // shown, so that the frame is not kept waiting for it.
    ui::runGuarded(platform_, [this] { computeStartChart(); });
}

TMainForm::~TMainForm() {
    // No more menu updates while the windows are torn down; the children go before the state
    // they refer to.
    tearingDown_ = true;
    // Deleting the children below makes the area report activations, which must no longer reach
    // this half-destroyed frame. Left to Qt, the children would be deleted by the base class's
    // destructor, after state_ and closing_ were already gone.
    disconnect(ClientArea, nullptr, this, nullptr);
    // Closed children waiting to be freed are not in the area's list, but still children.
    const QList<QMdiSubWindow*> subs = ClientArea->findChildren<QMdiSubWindow*>();
    // Takes away the destroyed handler that addChild connected with this frame as its context. A
    // child that still has a deferred deletion pending may be deleted directly, because Qt drops
    // the events posted to an object that is destroyed.
    for (QMdiSubWindow* sub : subs) disconnect(sub, nullptr, this, nullptr);
    for (QMdiSubWindow* sub : subs) delete sub;
    platform_.setDialogParent(nullptr);
}

// ---------------------------------------------------------------- building

QIcon TMainForm::programIcon() { return ui::programIcon(); }

// Appends to the end of the bar, so the order of the calls is the order of the buttons. SpeedPanel
// must have its layout before the first call. The handler is a member pointer, called on this
// frame inside ui::guarded.
QToolButton* TMainForm::addSpeedButton(const QString& caption, const QString& hint,
                                       void (TMainForm::*handler)()) {
    auto* button = new QToolButton(SpeedPanel);
    button->setText(caption);
    button->setAutoRaise(false);
    button->setMinimumSize(28, 26);
    ui::applyHint(button, hint);
    connect(button, &QToolButton::clicked, this,
            ui::guarded(platform_, [this, handler] { (this->*handler)(); }));
    SpeedPanel->layout()->addWidget(button);
    return button;
}

void TMainForm::createSpeedBar() {
    SpeedPanel = coloured(new QWidget(this), kNavy);
    SpeedPanel->setFixedHeight(32);
    auto* bar = new QHBoxLayout(SpeedPanel);
    bar->setContentsMargins(3, 2, 3, 2);
    bar->setSpacing(2);

    SpeedButton7 = addSpeedButton(QStringLiteral("New"), QStringLiteral("Open a new dial"),
                                  &TMainForm::SpeedButton7Click);
    OpenBtn = addSpeedButton(QStringLiteral("Open"), QStringLiteral("Open midpoint or chart data file"),
                             &TMainForm::OpenBtnClick);
    ui::setButtonPicture(OpenBtn, ui::Picture::Open);
    SaveBtn = addSpeedButton(QStringLiteral("Save"), QStringLiteral("Save planetary picture"),
                             &TMainForm::SaveBtnClick);
    ui::setButtonPicture(SaveBtn, ui::Picture::Save);
    CutBtn = addSpeedButton(QStringLiteral("Cut"), QStringLiteral("Cut|"), &TMainForm::CutBtnClick);
    ui::setButtonPicture(CutBtn, ui::Picture::Cut);
    CopyBtn = addSpeedButton(QStringLiteral("Copy"), QStringLiteral("Copy|"), &TMainForm::CopyBtnClick);
    ui::setButtonPicture(CopyBtn, ui::Picture::Copy);
    PasteBtn = addSpeedButton(QStringLiteral("Paste"), QStringLiteral("Paste|"),
                              &TMainForm::PasteBtnClick);
    ui::setButtonPicture(PasteBtn, ui::Picture::Paste);
    SpeedButton1 = addSpeedButton(QStringLiteral("kw"), QStringLiteral("Invoke keyword generator"),
                                  &TMainForm::SpeedButton1Click);
    SpeedButton2 = addSpeedButton(QStringLiteral("Tr"), QStringLiteral("Name of the current transit file"),
                                  &TMainForm::SpeedButton2Click);
    SpeedButton8 = addSpeedButton(QStringLiteral("Eph"), QStringLiteral("Show ephemeris data"),
                                  &TMainForm::SpeedButton8Click);
    SpeedButton9 = addSpeedButton(QStringLiteral("WF"),
                                  QStringLiteral("Generate Witte's Formulae (A+B-C)"),
                                  &TMainForm::SpeedButton9Click);
    ChartsButton = addSpeedButton(QStringLiteral("Charts"),
                                  QStringLiteral("Open the chart library"),
                                  &TMainForm::ChartsButtonClick);
    SpeedButton3 = addSpeedButton(QStringLiteral("Pad"),
                                  QStringLiteral("Delete the contents of the scratch pad"),
                                  &TMainForm::SpeedButton3Click);
    // The button clears the pad, and its caption "Pad" is struck through to say so. The font is
    // copied from the button first, which keeps family and size as they were.
    QFont struck = SpeedButton3->font();
    struck.setStrikeOut(true);
    SpeedButton3->setFont(struck);
    SpeedButton4 = addSpeedButton(QStringLiteral("Print"),
                                  QStringLiteral("Print the contents of the scratch pad"),
                                  &TMainForm::SpeedButton4Click);
    ui::setButtonPicture(SpeedButton4, ui::Picture::Print);
    SpeedButton5 = addSpeedButton(QStringLiteral("Events"),
                                  QStringLiteral("Toggle between midpoint list and event list"),
                                  &TMainForm::SpeedButton5Click);
    ui::setButtonPicture(SpeedButton5, ui::Picture::EventList);
    SpeedButton6 = addSpeedButton(QStringLiteral("Exit"), QStringLiteral("Exit ZEVA"),
                                  &TMainForm::SpeedButton6Click);
    ui::setButtonPicture(SpeedButton6, ui::Picture::Exit);
    // Takes up the free width, so the buttons stay together at the left. A button added after this
    // point lands behind the stretch at the far right, which is why createTransitItems moves its
    // own to another place.
    bar->addStretch(1);
}

void TMainForm::createMenus() {
    // Shared by the entries of both menus. An empty shortcut or hint is left unset, and the
    // handler runs inside ui::guarded. The menu owns the action, so the members that hold it need
    // no cleanup.
    auto item = [this](QMenu* menu, const QString& caption, const QString& hint,
                       void (TMainForm::*handler)(), const QKeySequence& shortcut = {}) {
        QAction* action = menu->addAction(caption);
        if (!shortcut.isEmpty()) action->setShortcut(shortcut);
        if (!hint.isEmpty()) ui::applyHint(action, hint);
        connect(action, &QAction::triggered, this,
                ui::guarded(platform_, [this, handler] { (this->*handler)(); }));
        return action;
    };

    File1 = menuBar()->addMenu(QStringLiteral("&Dial"));
    ui::applyHint(File1->menuAction(), QStringLiteral("Dial related commands"));
    FileNewItem = item(File1, QStringLiteral("&New Dial"), QStringLiteral("Create a new file"),
                       &TMainForm::FileNewItemClick, QKeySequence(Qt::CTRL | Qt::Key_N));
    // Ctrl+W works here only as long as no child window claims it too; giveOwnCloseKey takes it
    // from each new child for that reason.
    menWitte = item(File1, QStringLiteral("Witte's Formulae"), QString(), &TMainForm::menWitteClick,
                    QKeySequence(Qt::CTRL | Qt::Key_W));
    NewChartItem = item(File1, QStringLiteral("New &chart..."),
                        QStringLiteral("Compute a chart for a date and place and open a dial on it"),
                        &TMainForm::NewChartItemClick);
    MakeFilesItem = item(File1, QStringLiteral("Make &ephemeris files..."),
                         QStringLiteral("Compute daily positions, new and full moons and aspects"),
                         &TMainForm::MakeFilesItemClick);
    ChartsItem = item(File1, QStringLiteral("&Charts..."),
                      QStringLiteral("The chart library: open, load, rename, delete, import and "
                                     "export charts"),
                      &TMainForm::ChartsItemClick);
    FileCloseItem = item(File1, QStringLiteral("&Close"), QStringLiteral("Close current file"),
                         &TMainForm::FileCloseItemClick, QKeySequence(Qt::CTRL | Qt::Key_L));
    Print1 = item(File1, QStringLiteral("&Print..."), QString(), &TMainForm::Print1Click,
                  QKeySequence(Qt::CTRL | Qt::Key_P));
    RecentFiles1 = ui::RecentFiles::addMenu(File1, platform_,
                                            [this](const std::string& name) { openRecent(name); });
    File1->addSeparator();
    FileExitItem = item(File1, QStringLiteral("E&xit"), QStringLiteral("Exit the application"),
                        &TMainForm::FileExitItemClick);

    Window1 = menuBar()->addMenu(QStringLiteral("&Window"));
    ui::applyHint(Window1->menuAction(),
              QStringLiteral("Window related commands such as Tile and Cascade"));
    WindowCascadeItem = item(Window1, QStringLiteral("&Cascade"),
                             QStringLiteral("Arrange windows to overlap"),
                             &TMainForm::WindowCascadeItemClick);
    WindowTileItem = item(Window1, QStringLiteral("&Tile"),
                          QStringLiteral("Arrange windows without overlap"),
                          &TMainForm::WindowTileItemClick);
    WindowArrangeItem = item(Window1, QStringLiteral("&Arrange Icons"),
                             QStringLiteral("Arrange window icons at bottom of main window"),
                             &TMainForm::WindowArrangeItemClick);
    WindowMinimizeItem = item(Window1, QStringLiteral("&Minimize All"),
                              QStringLiteral("Minimize all windows"),
                              &TMainForm::WindowMinimizeItemClick);
    // The list of windows is made afresh each time the menu opens, so that opened, closed and
    // renamed children need not be followed in between.
    connect(Window1, &QMenu::aboutToShow, this, &TMainForm::rebuildWindowMenu);

    // After "&Window", so that the active child's menus stand between "&Dial" and "&Window".
    View1 = menuBar()->addMenu(QStringLiteral("&View"));
}

void TMainForm::createBanner() {
    Panel3 = coloured(new QWidget(this), kNavy);
    Panel3->setFixedHeight(44);
    auto* layout = new QHBoxLayout(Panel3);
    layout->setContentsMargins(12, 0, 12, 0);
    auto* caption = new QLabel(QStringLiteral("ZEVA for Windows"), Panel3);
    QFont font(QStringLiteral("Liberation Serif"));
    // The size is given in pixels and not in points, so that the caption fits the fixed height of
    // 44 pixels at any screen resolution.
    font.setPixelSize(30);
    font.setBold(true);
    font.setItalic(true);
    caption->setFont(font);
    coloured(caption, kNavy, Qt::yellow);
    layout->addWidget(caption);
    layout->addStretch(1);
}

void TMainForm::createStatusBar() {
    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(26);
    auto* layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    StatusLine = new QLabel(Panel1);
    StatusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StatusLine->setIndent(4);
    coloured(StatusLine, kNavy, Qt::yellow);
    auto* right = new QWidget(Panel1);
    right->setFixedWidth(24);
    layout->addWidget(StatusLine, 1);
    layout->addWidget(right);
}

// ---------------------------------------------------------------- hints

void TMainForm::ShowHint(const QString& hint) { StatusLine->setText(hint); }

// The status line is a label and not a QStatusBar, so Qt's own handling would not find it.
// Returning true ends the event here. When the pointer leaves an entry Qt sends an empty tip, and
// that clears the line.
bool TMainForm::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

// Serves three kinds of watched objects: the frame's native window until it is first exposed, the
// whole application while the formula window follows the frame, and each child subwindow for its
// close. During the second phase events of all objects pass through, so every branch checks what
// it was given. A child's close is still handled once then, because returning true stops the event
// before the child's own filter is called.
bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Expose && watched == windowHandle() && !formulaShown_ &&
        windowHandle()->isExposed()) {
        // An Expose event also comes when a window is covered or hidden, hence the isExposed test
        // in the condition. After the first real exposure this filter has done its work and is
        // removed.
        windowHandle()->removeEventFilter(this);
        showFormulaWindowAtStart();
    }
    // Until the user's first key or click the formula window keeps its place as the window
    // system settles the frame, its area and the formula window's own frame.
    if (formulaFollows_) {
        // Spontaneous events come from the window system. Key or mouse events that the program
        // sends itself do not count as the user's first action.
        if (e->spontaneous() && (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress)) {
            formulaFollows_ = false;
            qApp->removeEventFilter(this);
        } else if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) &&
                   (watched == this || watched == ClientArea || watched == Witte) && !placePending_) {
            // A burst of moves and resizes leads to one placement, run when control is back in the
            // event loop. Placing the window causes such events again and so one further pass,
            // which finds the geometry already right and ends the cycle. formulaFollows_ is tested
            // again in the timer because a key may have come in the meantime.
            placePending_ = true;
            QTimer::singleShot(0, this, [this] {
                placePending_ = false;
                if (formulaFollows_) placeFormulaWindow();
            });
        }
    }
    // A closed child is freed later; from its close on it no longer counts. The child may
    // refuse to close (the user keeps unsaved work), so it is asked first.
    if (e->type() == QEvent::Close) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
            // QMdiSubWindow::event is protected, so the call goes through QObject, where it is
            // public and still virtual. The event must be delivered here because the answer is
            // needed now: the subwindow asks its content, and a refusal leaves the event ignored.
            // Returning true then keeps Qt from delivering it a second time.
            static_cast<QObject*>(sub)->event(e);
            if (e->isAccepted()) closing_.insert(sub);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TMainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The picture takes the user's last width, or a third of the frame's first width within
    // bounds; the dial windows keep the rest.
    if (!pictureSized_) {
        // Set once, so that hiding and showing the frame again does not undo a width the user has
        // chosen since.
        pictureSized_ = true;
        // A frame shown maximised may not have its screen's width yet.
        int frameWidth = width();
        if (isMaximized() && screen()) frameWidth = std::max(frameWidth, screen()->availableGeometry().width());
        resizeDocks({PictureDock}, {PictureDock->openingWidth(frameWidth)}, Qt::Horizontal);
        PictureDock->rememberFromNow();
    }
}

void TMainForm::setVisible(bool visible) {
    QMainWindow::setVisible(visible);
    // The formula window comes once the frame is on the screen (its window exposed), so that
    // it stands over it and the frame is not kept waiting; later at the latest.
    if (visible && !formulaShown_ && windowHandle()) {
        // Two ways lead to the formula window: the first exposure through this filter, or the
        // timer after one second if none has come. formulaShown_ lets the first of them through
        // and makes the other do nothing. The base call has to precede this, as the native window
        // may not exist before it.
        windowHandle()->installEventFilter(this);
        QTimer::singleShot(1000, this, &TMainForm::showFormulaWindowAtStart);
    }
}

// Made at the first request and then kept; the frame is its parent and deletes it. Code that reads
// Witte directly has to allow for null until this has been called.
TWitte* TMainForm::formulaWindow() {
    if (!Witte) Witte = new TWitte(platform_, *this, this);
    return Witte;
}

void TMainForm::showFormulaWindowAtStart() {
    if (formulaShown_) return;
    // Set before the window is made and shown, because showing it can bring events that lead back
    // into this function.
    formulaShown_ = true;
    formulaWindow();
    placeFormulaWindow();
    // Shown without taking the keyboard from the frame, which the user starts in.
    Witte->setAttribute(Qt::WA_ShowWithoutActivating, true);
    Witte->show();
    Witte->raise();
    // Switched back so that later shows, as with Ctrl+W, may give the window the keyboard.
    Witte->setAttribute(Qt::WA_ShowWithoutActivating, false);
    formulaFollows_ = true;
    qApp->installEventFilter(this);
    // The window system tells the size of the windows' frames without an event to watch: the
    // place is looked at again while they come.
    for (int ms : {100, 300, 1000}) {
        QTimer::singleShot(ms, this, [this] {
            if (formulaFollows_) placeFormulaWindow();
        });
    }
}

// Needs Witte to exist; placeFormulaWindow checks that before calling. The memo's own height hint
// is exchanged for the height of 20 lines. With a line spacing of 16, margin 4, frame 1 and scroll
// bar 15, that is 320 + 8 + 2 + 15 + 2 = 347; a window hint of 400 with 192 for the memo in it
// becomes 400 - 192 + 347 = 555.
QSize TMainForm::formulaWindowSize() const {
    // The memo takes what the window has beyond its other controls.
    QPlainTextEdit* memo = Witte->Memo1;
    const int lines = 20;
    const int memoHeight = lines * memo->fontMetrics().lineSpacing() +
                           2 * static_cast<int>(memo->document()->documentMargin()) +
                           2 * memo->frameWidth() + memo->horizontalScrollBar()->sizeHint().height() + 2;
    const QSize hint = Witte->sizeHint();
    return {std::max(hint.width(), 519), hint.height() - memo->sizeHint().height() + memoHeight};
}

void TMainForm::placeFormulaWindow() {
    if (!Witte) return;
    const QScreen* screen = this->screen();
    if (!screen) return;
    // The window system's frame around a window, as it draws it for the formula window once that
    // is shown, before then as it draws it for this one.
    auto frameMargins = [](const QWidget* w) {
        // Both rectangles use the same inclusive right and bottom edges, so plain differences give
        // the thickness. Before the window system has told its frame sizes the two are equal and
        // the margins are 0, which is why the placement is repeated after the start.
        const QRect outer = w->frameGeometry(), inner = w->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    };
    const QMargins around = Witte->isVisible() ? frameMargins(Witte) : frameMargins(this);
    const QRect area(ClientArea->mapToGlobal(QPoint(0, 0)), ClientArea->size());
    // All rectangles are in screen coordinates, and the size handed over includes the window's
    // frame. A content size of 519 x 555 with margins of 4 at the sides and bottom and 28 on top
    // is passed as 527 x 587. setGeometry expects the content's rectangle, so the margins are
    // taken off the result again.
    const QRect place = frame::formulaWindowPlace(screen->availableGeometry(), frameGeometry(), area,
                                                  formulaWindowSize().grownBy(around));
    const QRect inside = place.marginsRemoved(around);
    // Setting an unchanged geometry is avoided, since the events of a change make eventFilter
    // schedule another placement.
    if (Witte->geometry() != inside) Witte->setGeometry(inside);
}

// Children are asked here but not closed, so a refusal by a later one leaves the earlier ones open
// and untouched. The formula window's memo is asked after them. Once all agree the frame closes,
// and the destructor deletes the children.
void TMainForm::closeEvent(QCloseEvent* e) {
    // Exiting asks every child, in the order they were opened, before any goes.
    for (QMdiSubWindow* sub : ClientArea->subWindowList(QMdiArea::CreationOrder)) {
        if (closing_.contains(sub)) continue;
        auto* child = dynamic_cast<ui::ChildWindow*>(sub->widget());
        if (!child) continue;
        // Brings the child to the front first, so the user sees which window the question is
        // about.
        ClientArea->setActiveSubWindow(sub);
        if (!child->confirmClose()) {
            e->ignore();
            return;
        }
    }
    auto saveFormulae = [this] {
        ui::FileDialog dialog;
        dialog.title = "Save Witte's Formulae";
        dialog.filter = "Text files|*.txt";
        dialog.defaultExt = "txt";
        return ui::saveMemoAs(platform_, *Witte->Memo1, dialog);
    };
    // Witte is null when the frame is closed before the formula window was made, and then there is
    // nothing to ask. A false answer keeps the whole program open.
    if (Witte && !ui::confirmMemoClose(platform_, *Witte->Memo1, Witte->windowTitle(), saveFormulae)) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

// ---------------------------------------------------------------- child windows

int TMainForm::MDIChildCount() const {
    int count = 0;
    for (QMdiSubWindow* sub : ClientArea->subWindowList()) {
        if (!closing_.contains(sub)) ++count;
    }
    return count;
}

// The current subwindow is used and not the active one, because it remains known while a dialog or
// another program has the focus. Commands run from a dialog thus still find their child. A child
// that is closing counts as none.
QWidget* TMainForm::activeChild() const {
    QMdiSubWindow* sub = ClientArea->currentSubWindow();
    if (!sub || closing_.contains(sub)) return nullptr;
    return sub->widget();
}

// The cast gives null both without a child and with one of another kind, so callers need the one
// test.
TMDIChild* TMainForm::activeDial() const { return dynamic_cast<TMDIChild*>(activeChild()); }

Tkw* TMainForm::activeKeywordWindow() const { return dynamic_cast<Tkw*>(activeChild()); }

// The order matters: the filter and the destroyed handler are in place before the child can be
// closed, and shown() runs before placeInside asks for the preferred size. Activating the
// subwindow at the end leads to subWindowActivated, which merges the menus and runs the child's
// activated().
QMdiSubWindow* TMainForm::addChild(QWidget* content, const QString& caption) {
    QMdiSubWindow* sub = ClientArea->addSubWindow(content);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    giveOwnCloseKey(sub);
    sub->setWindowIcon(windowIcon());
    sub->setWindowTitle(caption);
    content->setWindowTitle(caption);
    sub->installEventFilter(this);
    // By the time of this signal the subwindow is partly destroyed, so the pointer serves as a key
    // and is not followed. Removing it is necessary: a new child could be created at the same
    // address and would then be taken for a closing one.
    connect(sub, &QObject::destroyed, this, [this, sub] {
        closing_.remove(sub);
        if (!tearingDown_) UpdateMenuItems();
    });
    if (auto* child = dynamic_cast<ui::ChildWindow*>(content)) {
        ui::runGuarded(platform_, [child] { child->shown(); });
    }
    sub->show();
    placeInside(sub, content);
    // The new window is where the user works next: the frame comes in front of the formula
    // window, which may stand over the area (it is shown again with Ctrl+W).
    if (isVisible()) {
        raise();
        activateWindow();
    }
    ClientArea->setActiveSubWindow(sub);
    UpdateMenuItems();
    return sub;
}

void TMainForm::placeInside(QMdiSubWindow* sub, QWidget* content) {
    // A new child opens at its own size where that fits, wholly inside the visible area (never
    // partly outside it, where it would push the area's scroll range aside), and down and to the
    // right of the children already there, by a title bar's height, as a cascade places them.
    if (sub->isMaximized() || sub->isMinimized()) return;
    const QRect area = ClientArea->viewport()->rect();
    QSize size = sub->size();
    if (auto* child = dynamic_cast<ui::ChildWindow*>(content)) {
        const QSize wanted = child->preferredSize();
        // The preferred size is that of the content, so the thickness of the subwindow's frame is
        // added. With a subwindow of 410 x 330 around a content of 400 x 300, a wish for 600 x 400
        // gives 610 x 430.
        if (wanted.isValid()) size = wanted + (sub->size() - content->size());
    }
    QList<QPoint> taken;
    for (QMdiSubWindow* other : ClientArea->subWindowList()) {
        if (other == sub || closing_.contains(other) || other->isMinimized() || other->isMaximized()) continue;
        taken << other->pos();
    }
    const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    // The child may be shrunk to two thirds of its size to fit, but not below its minimum hint.
    // For 610 x 430 that is 407 x 287, as QSize rounds to the nearest whole number.
    const QSize least = (size * 2 / 3).expandedTo(sub->minimumSizeHint());
    sub->setGeometry(frame::cascadePlace(area.size(), size, least, taken, step));
}

// The dial is given *state_, the one state held by the frame, which must outlive it. Its menus are
// completed before addChild, since that call merges them into the menu bar. The picture's toggle
// action is one object shared by the menus it is in, so its check mark agrees everywhere. The note
// on an old transit chart comes last because it writes into the finished dial's pad.
TMDIChild* TMainForm::CreateMDIChild(const QString& name) {
    auto* child = new TMDIChild(*this, *state_, platform_);
    child->Display1->addSeparator();
    child->Display1->addAction(PictureDock->toggleViewAction());
    child->File1->addSeparator();
    PictureDock->fillReportMenu(child->File1);
    addChild(child, name);
    child->setCaption(name);
    noteStaleTransitChart(child);
    return child;
}

Tkw* TMainForm::openKeywordWindow() {
    auto* window = new Tkw(platform_);
    addChild(window, QStringLiteral("Keyword combinations"));
    return window;
}

TEph* TMainForm::openEphemerisViewer() {
    auto* viewer = new TEph(platform_);
    addChild(viewer, QStringLiteral("Ephemeris"));
    return viewer;
}

TEph* TMainForm::activeViewer() const { return dynamic_cast<TEph*>(activeChild()); }

void TMainForm::subWindowActivated(QMdiSubWindow* sub) {
    if (tearingDown_) return;
    // The area can still name a child that has accepted its close; it is treated as no child, so
    // that its menus are not merged again.
    if (sub && closing_.contains(sub)) sub = nullptr;
    if (!sub) {
        // The area reports no active child both when the last child has gone and when the
        // frame merely lost the focus (to a dialog or another program); only the first takes
        // the child's menus away.
        if (MDIChildCount() == 0) {
            mergeMenus(nullptr);
            // The menus have just been taken away, so whatever child comes next must count as a
            // new activation to have its own merged.
            lastActive_ = nullptr;
        }
        UpdateMenuItems();
        return;
    }
    // The focus coming back to the frame brings the same child back: that is no new
    // activation, and its activation step (which reads its file again) does not run again.
    if (sub == lastActive_) {
        UpdateMenuItems();
        return;
    }
    // Recorded before activated() runs, so that a dialog opened from there, which takes the focus
    // and gives it back, does not start the step again.
    lastActive_ = sub;
    QWidget* content = sub->widget();
    mergeMenus(content);
    if (auto* child = dynamic_cast<ui::ChildWindow*>(content)) {
        ui::runGuarded(platform_, [child] { child->activated(); });
    }
    UpdateMenuItems();
}

void TMainForm::mergeMenus(QWidget* content) {
    // The merged menus belong to the child and may have been deleted along with it. The QPointer
    // is then null and the entry is skipped; calling with null content just removes what was
    // merged.
    for (const QPointer<QAction>& action : mergedMenus_) {
        if (action) menuBar()->removeAction(action);
    }
    mergedMenus_.clear();
    auto* child = dynamic_cast<ui::ChildWindow*>(content);
    if (!child) return;
    for (QMenu* menu : child->childMenus()) {
        if (!menu) continue;
        // Every menu is inserted directly before "&Window", which keeps their order: menus A and B
        // end up as Dial, A, B, Window.
        menuBar()->insertMenu(Window1->menuAction(), menu);
        mergedMenus_.append(menu->menuAction());
    }
}

void TMainForm::rebuildWindowMenu() {
    // The fixed items stay; the list of open child windows follows them.
    const QList<QAction*> actions = Window1->actions();
    for (QAction* action : actions) {
        if (action == WindowCascadeItem || action == WindowTileItem ||
            action == WindowArrangeItem || action == WindowMinimizeItem) {
            continue;
        }
        // Removes the old window entries and the separator before them. The loop runs over a copy
        // of the list, so deleting actions does not disturb it.
        Window1->removeAction(action);
        delete action;
    }
    const QList<QMdiSubWindow*> subs = ClientArea->subWindowList();
    if (subs.isEmpty()) return;
    Window1->addSeparator();
    int number = 1;
    for (QMdiSubWindow* sub : subs) {
        if (closing_.contains(sub)) continue;
        // The number counts listed windows: with the second of three closing, the others are 1 and
        // 2. The ampersand makes the digit the entry's key. The title is filled in last, so a
        // percent sign and digit in it is not taken for a marker.
        QAction* action = Window1->addAction(
            QStringLiteral("&%1 %2").arg(number++).arg(sub->windowTitle()));
        action->setCheckable(true);
        action->setChecked(sub == ClientArea->currentSubWindow());
        // The child may be gone by the time the entry is chosen. Looking its address up in the
        // list compares pointers without following them, and a vanished child is ignored.
        connect(action, &QAction::triggered, this, [this, sub] {
            if (ClientArea->subWindowList().contains(sub)) ClientArea->setActiveSubWindow(sub);
        });
    }
}

// One condition governs all these commands, whether a child of any kind is open. A command can
// therefore be enabled while a keyword window or viewer is active, and the handlers that need a
// dial check for one themselves. It must be called after every change in the children, and not
// before createTransitItems has made its entries and button.
void TMainForm::UpdateMenuItems() {
    const bool e = MDIChildCount() > 0;
    FileCloseItem->setEnabled(e);
    SaveBtn->setEnabled(e);
    CutBtn->setEnabled(e);
    CopyBtn->setEnabled(e);
    PasteBtn->setEnabled(e);
    OpenBtn->setEnabled(e);
    SpeedButton1->setEnabled(e);
    SpeedButton2->setEnabled(e);
    SpeedButton3->setEnabled(e);
    SpeedButton4->setEnabled(e);
    SpeedButton5->setEnabled(e);
    SpeedButton8->setEnabled(e);
    SpeedButton9->setEnabled(e);
    SpeedButton10->setEnabled(e);
    TransitsForItem->setEnabled(e);
    TransitsNowItem->setEnabled(e);
    WindowCascadeItem->setEnabled(e);
    WindowTileItem->setEnabled(e);
    WindowArrangeItem->setEnabled(e);
    WindowMinimizeItem->setEnabled(e);
    // Without an active dial the picture is given null.
    if (PictureDock) PictureDock->follow(activeDial());
}

// ---------------------------------------------------------------- frame commands

void TMainForm::FileNewItemClick() {
    const int n = MDIChildCount();
    // The count covers children of all kinds, and the test admits Dial + 1 of them: if Dial were
    // 3, a new one would open with 3 present and be refused with 4.
    if (n > Dial) {
        platform_.message("No more Dials. Please!");
        return;
    }
    CreateMDIChild(QStringLiteral("Dial %1").arg(n + 1));
}

void TMainForm::FileCloseItemClick() {
    if (QMdiSubWindow* sub = ClientArea->currentSubWindow()) sub->close();
}

void TMainForm::FileExitItemClick() { close(); }

// Closes one child per click and the frame only when no child is left, whereas FileExitItemClick
// closes the frame at once.
void TMainForm::SpeedButton6Click() {
    if (QMdiSubWindow* sub = ClientArea->currentSubWindow()) {
        sub->close();
    } else {
        close();
    }
}

void TMainForm::WindowCascadeItemClick() { ClientArea->cascadeSubWindows(); }

void TMainForm::WindowTileItemClick() { ClientArea->tileSubWindows(); }

void TMainForm::WindowArrangeItemClick() {
    // Minimised windows are lined up along the bottom of the child-window area.
    int x = 0;
    const int bottom = ClientArea->viewport()->height();
    for (QMdiSubWindow* sub : ClientArea->subWindowList()) {
        if (!sub->isMinimized()) continue;
        const QSize size = sub->size();
        // A window that would cross the right edge starts again at the left, on the same row. In
        // an area 500 wide, windows of 200 go to 0, 200 and again 0, since 400 + 200 exceeds 500.
        // The test for x > 0 leaves a window wider than the area at 0.
        if (x > 0 && x + size.width() > ClientArea->viewport()->width()) x = 0;
        sub->move(x, bottom - size.height());
        x += size.width();
    }
}

void TMainForm::WindowMinimizeItemClick() {
    const QList<QMdiSubWindow*> subs = ClientArea->subWindowList();
    // Works on a copy of the list, as minimising moves the activation from window to window. The
    // index is signed, so the loop also ends properly with no window open.
    for (qsizetype i = subs.size() - 1; i >= 0; --i) subs[i]->showMinimized();
}

void TMainForm::OpenBtnClick() {
    TMDIChild* dial = activeDial();
    if (!dial) return;
    dial->setEventListVisible(false);
    dial::DialState& s = *state_;
    // The position is taken before anything is loaded and handed to loadMidpointFile at the end,
    // so that the new file is listed for the degree the dial stood at.
    const double d = s.Midp.degree;

    const std::optional<std::string> chosen = platform_.openFile(TMDIChild::openDialog());
    if (!chosen) return;
    const std::string& name = *chosen;

    // The file's name alone decides. A chart file replaces the transit chart and leaves the
    // midpoints as they are; any other name is read as a midpoint file.
    if (dial::isChartFileName(name)) {
        dial->appendPad(platform_.shortDate());
        ui::loadAnewWithProgress(dial, s.TChart, name);
        dial->appendPad("Transit file is : " + name);
        // Set after the load has returned, so a load that throws leaves the former name standing.
        s.trFile = name;
        dial->Label6->setText(ui::showText(s.trFile + " "));
        s.ChFileSelected = true;
        ui::RecentFiles::add(name);
        return;
    }

    // A midpoint file brings the day's transit chart with it, in place of one opened before. The
    // path comes from platform_.dataFile because computeStartChart may have set another file to be
    // read for n.chf; the name kept and shown stays "n.chf" even then.
    s.trFile = "n.chf";
    ui::loadAnewWithProgress(dial, s.TChart, platform_.dataFile("n.chf"));
    s.ChFileSelected = true;
    dial->Label2->setText(ui::showText(name));
    dial->setCaption(ui::showText(name));
    dial->appendPad(platform_.shortDate());
    dial->appendPad("Midpoint data for :" + name);
    dial->loadMidpointFile(name, d);
    dial->appendPad("Transit file is : n.chf");
    dial->Label6->setText(QStringLiteral("n.chf "));
    // Reached only when the loads above have returned without an exception, so a file that fails
    // with one is not added to the recent files.
    ui::RecentFiles::add(name);
}

void TMainForm::SaveBtnClick() {
    if (TMDIChild* dial = activeDial()) dial->Close1Click();
}

void TMainForm::CutBtnClick() {
    if (TMDIChild* dial = activeDial()) dial->Cut1Click();
}

void TMainForm::CopyBtnClick() {
    if (TMDIChild* dial = activeDial()) dial->Copy1Click();
}

void TMainForm::PasteBtnClick() {
    if (TMDIChild* dial = activeDial()) dial->Paste1Click();
}

void TMainForm::SpeedButton1Click() {
    openKeywordWindow();
    // Must follow the opening, because addChild calls UpdateMenuItems, which enables the button.
    // It stays disabled until the next call there.
    SpeedButton1->setEnabled(false);
}

void TMainForm::SpeedButton8Click() {
    // Only an active viewer stops the command; one lying behind another child does not.
    if (activeViewer()) return;
    openEphemerisViewer();
    SpeedButton8->setEnabled(false);
}

void TMainForm::SpeedButton5Click() {
    if (TMDIChild* dial = activeDial()) dial->Showeventsdata1Click();
}

void TMainForm::NewChartItemClick() {
    const std::optional<almanac::NewChartResult> made =
        almanac::runNewChartDialog(this, platform_, chartKeeper());
    // The files are written; a dial opens on the midpoint file where the limit allows one.
    if (made) openDialOnChart(made->midpointFile, made->chartFile);
}

void TMainForm::MakeFilesItemClick() { almanac::runMakeFilesDialog(this, platform_); }

void TMainForm::SpeedButton9Click() { menWitteClick(); }

void TMainForm::menWitteClick() {
    // If the user asks for the window before its delayed start, it is made, placed and shown now.
    // Afterwards this call returns at once, and the next line alone brings the window back.
    showFormulaWindowAtStart();
    formulaWindow()->bringToFront();
}

void TMainForm::SpeedButton2Click() {
    platform_.message("Current transit file is: " + state_->trFile);
}

void TMainForm::SpeedButton3Click() {
    if (TMDIChild* dial = activeDial()) {
        // The button serves two kinds of window, the dial's pad or the keyword window's
        // Button2Click. With any other child active it does nothing.
        dial->ClearScPad1Click();
    } else if (Tkw* keywords = activeKeywordWindow()) {
        keywords->Button2Click();
    }
}
