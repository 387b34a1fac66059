#include "dial/dial_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusFrame>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

#include "dial/file_names.h"
#include "dial/midpoint_file.h"
#include "dial/natal_chart.h"
#include "ui/guard.h"
#include "ui/recent_files.h"
#include "ui/list_view.h"
#include "ui/scroll_bar.h"
#include "ui/load_progress.h"
#include "ui/memo.h"
#include "zodiac/zodiac.h"

namespace {

constexpr const char* kMidpointFilter =
    "Midpoint Aspect Data|*.mxf|Midpoint List|*.m|Chart Files|*.chf|Aspect Data|*.txt";

QFrame* makePanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

// The greeting a new scratch pad starts with.
const char* const kGreeting[] = {
    "Welcome to ZEVA, the midpoint dial.",
    "Click a midpoint under Harmonic Groupings to see its block,",
    "then click its lines to write planetary pictures here.",
    "==============================",
    "",
};

}  // namespace

TMDIChild::TMDIChild(ui::FrameSeam& frame, dial::DialState& state, ui::Platform& platform,
                     QWidget* parent)
    : QWidget(parent), frame_(frame), state_(state), platform_(platform) {
    buildControls();
    buildMenus();
    buildNatalChartRow();
    buildAlmanacMenus();
    ColumnSplitter->setSizes({wholeLineWidth(), controlsWidth()});  // until the first resize
    // The context menu is attached and the data-file label set before any loading, so that the
    // window is usable whatever its creation meets.
    Label2->setText(QStringLiteral("transit.mxf"));
    ui::runGuarded(platform_, [this] { FormCreate(); });
}

TMDIChild::~TMDIChild() {
    // The menus live outside the widget tree while they are merged into the frame's menu bar;
    // the context menu is the window's child and goes with it.
    delete File1;
    delete Edit1;
    delete Hitsby1;
    delete Ephemeris2;
    delete Tree1;
    delete Display1;
}

QFont TMDIChild::padFont() { return ui::fixedPitchFont(13); }

void TMDIChild::buildControls() {
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(0);
    // The two columns, and the two lists of the left one, share their room by splitters.
    ColumnSplitter = new QSplitter(Qt::Horizontal, this);
    ColumnSplitter->setChildrenCollapsible(false);
    root->addWidget(ColumnSplitter);

    // Left column: the midpoint list (or the event list) above the harmonic groupings.
    Panel1 = makePanel(ColumnSplitter);
    auto* left = new QVBoxLayout(Panel1);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    ListSplitter = new QSplitter(Qt::Vertical, Panel1);
    ListSplitter->setChildrenCollapsible(false);
    left->addWidget(ListSplitter);

    Panel5 = makePanel(ListSplitter);
    auto* p5 = new QVBoxLayout(Panel5);
    p5->setContentsMargins(2, 2, 2, 2);
    Panel8 = makePanel(Panel5);
    auto* p8 = new QHBoxLayout(Panel8);
    p8->setContentsMargins(4, 1, 4, 1);
    Label2 = new QLabel(Panel8);
    Label6 = new QLabel(Panel8);
    Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    p8->addWidget(Label2, 1);
    p8->addWidget(Label6, 1);
    p5->addWidget(Panel8);

    ListBox2 = new QListView(Panel5);
    ListBox2Items = new ui::LinesModel(ListBox2);
    ListBox2->setModel(ListBox2Items);
    ListBox2->setToolTip(QStringLiteral("Click to create planetary pictures"));
    ListBox2->setUniformItemSizes(true);
    ListBox3 = new QListView(Panel5);
    ListBox3Items = new ui::LinesModel(ListBox3);
    ListBox3->setModel(ListBox3Items);
    ListBox3->setUniformItemSizes(true);
    // The event list is yellow, so that one sees at a glance which of the two lists stands here.
    QPalette yellow = ListBox3->palette();
    yellow.setColor(QPalette::Base, Qt::yellow);
    yellow.setColor(QPalette::Text, Qt::black);
    ListBox3->setPalette(yellow);
    ListBox3->hide();
    p5->addWidget(ListBox2);
    p5->addWidget(ListBox3);
    ListSplitter->addWidget(Panel5);

    // The groupings fill the rest of the column. They stand in a holder that stays when they
    // are hidden, so that the list above keeps its height rather than taking the column.
    auto* lower = new QWidget(ListSplitter);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    Panel6 = makePanel(lower);
    auto* p6 = new QVBoxLayout(Panel6);
    p6->setContentsMargins(2, 2, 2, 2);
    Panel7 = makePanel(Panel6);
    auto* p7 = new QHBoxLayout(Panel7);
    p7->setContentsMargins(4, 1, 4, 1);
    Label7 = new QLabel(QStringLiteral("Harmonic Groupings"), Panel7);
    p7->addWidget(Label7);
    p6->addWidget(Panel7);
    ListBox1 = new ui::ListView(Panel6);
    ListBox1Items = new ui::LinesModel(ListBox1);
    ListBox1->setModel(ListBox1Items);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setToolTip(QStringLiteral("Click on the planetary pair hit by transiting planet"));
    // The data lists are read in columns (factors at fixed places), so they are fixed-pitch;
    // long body lines scroll sideways rather than being cut short.
    QFont bold = padFont();
    bold.setBold(true);
    ListBox1->setFont(bold);
    for (QListView* list : {static_cast<QListView*>(ListBox1), ListBox2, ListBox3}) {
        // Bars that paint only when they show something else: a listing changes their range.
        list->setVerticalScrollBar(new ui::ScrollBar(Qt::Vertical));
        list->setHorizontalScrollBar(new ui::ScrollBar(Qt::Horizontal));
        list->setTextElideMode(Qt::ElideNone);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    ListBox2->setFont(padFont());
    ListBox3->setFont(padFont());
    ListBox1Items->setUniformFont(bold);
    ListBox2Items->setUniformFont(padFont());
    ListBox3Items->setUniformFont(padFont());
    p6->addWidget(ListBox1);
    lowerLayout->addWidget(Panel6);
    ListSplitter->addWidget(lower);
    ListSplitter->setStretchFactor(0, 2);
    ListSplitter->setStretchFactor(1, 3);
    ColumnSplitter->addWidget(Panel1);

    // Right side: the dial controls above the scratch pad.
    Panel2 = makePanel(ColumnSplitter);
    auto* right = new QVBoxLayout(Panel2);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(2);

    Panel3 = makePanel(Panel2);
    auto* p3 = new QGridLayout(Panel3);
    p3->setContentsMargins(4, 4, 4, 4);
    Label1 = new QLabel(QStringLiteral("Harmonic "), Panel3);
    SpinEdit1 = new QSpinBox(Panel3);
    SpinEdit1->setRange(1, 32);
    SpinEdit1->setValue(1);
    SpinEdit1->setWrapping(false);
    // The harmonic is stepped only; its text cannot be typed into.
    if (auto* text = SpinEdit1->findChild<QLineEdit*>()) text->setReadOnly(true);
    Button1 = new QPushButton(QStringLiteral("+Degree"), Panel3);
    Button2 = new QPushButton(QStringLiteral("-Degree"), Panel3);
    Button3 = new QPushButton(QStringLiteral("+Sign"), Panel3);
    Button4 = new QPushButton(QStringLiteral("-Sign"), Panel3);
    Button5 = new QPushButton(QStringLiteral("Reset"), Panel3);
    // The buttons give up their padding before the lists give up their room, so that tiled
    // windows on a small screen keep lists one can read.
    auto fitButton = [](QPushButton* button) {
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 18);
    };
    for (QPushButton* button : {Button1, Button2, Button3, Button4, Button5}) fitButton(button);
    Label4 = new QLabel(QStringLiteral("Scroll Entire Zodiac"), Panel3);
    ScrollBar1 = new ui::ScrollBar(Qt::Horizontal, Panel3);
    ScrollBar1->setRange(0, 360);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(10);
    ScrollBar1->setValue(0);
    // Reached with Tab and moved with the arrow keys (a step of a degree) and Page Up/Down.
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);
    ScrollBar1->installEventFilter(this);
    ScrollBarFocus = new QFocusFrame(Panel3);
    ScrollBarFocus->hide();
    Label5 = new QLabel(QStringLiteral("Total Points"), Panel3);
    Edit2 = new QLineEdit(Panel3);
    Edit2->setReadOnly(true);
    Edit2->setMaximumWidth(80);

    // The pair finder: two factor boxes that take a choice or typing, "Find" and "Rotate".
    Label11 = new QLabel(QStringLiteral("P1"), Panel3);
    Label12 = new QLabel(QStringLiteral("P2"), Panel3);
    const QStringList factors = {QString(),          QStringLiteral("Sun"), QStringLiteral("Moon"),
                                 QStringLiteral("Mer"), QStringLiteral("Ven"), QStringLiteral("Mar"),
                                 QStringLiteral("Jup"), QStringLiteral("Sat"), QStringLiteral("Ura"),
                                 QStringLiteral("Nep"), QStringLiteral("Plu"), QStringLiteral("Node"),
                                 QStringLiteral("Asc"), QStringLiteral("Midheaven")};
    for (QComboBox** box : {&ComBox1, &ComBox2}) {
        *box = new QComboBox(Panel3);
        (*box)->setEditable(true);
        (*box)->addItems(factors);
        // The text is the factor as typed, compared exactly: no completer, which would fill in
        // a name not typed and, on Return, Tab or a click elsewhere, turn "sun" into the item
        // "Sun"; and typed text is not added to the items.
        (*box)->setCompleter(nullptr);
        (*box)->setInsertPolicy(QComboBox::NoInsert);
        (*box)->setMinimumWidth((*box)->fontMetrics().horizontalAdvance(QStringLiteral("Midheaven")) + 36);
    }
    Label11->setBuddy(ComBox1);
    Label12->setBuddy(ComBox2);
    BitBtn1 = new QPushButton(QStringLiteral("Find"), Panel3);
    BitBtn1->setEnabled(false);
    Button6 = new QPushButton(QStringLiteral("Rotate"), Panel3);
    Button6->setToolTip(QStringLiteral("Rotate Dial"));
    Button6->setStatusTip(QStringLiteral("Rotate Dial"));
    // Beside the factor boxes the two buttons keep their natural width while there is room,
    // and give up their padding first when there is not.
    for (QPushButton* button : {BitBtn1, Button6})
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 18);

    GroupBox1 = new QGroupBox(QStringLiteral("Loaded Files"), Panel3);
    auto* loaded = new QGridLayout(GroupBox1);
    Label8 = new QLabel(QStringLiteral("Daily positions data"), GroupBox1);
    Edit3 = new QLineEdit(GroupBox1);
    Label9 = new QLabel(QStringLiteral("Planerary event data"), GroupBox1);
    Edit4 = new QLineEdit(GroupBox1);
    Label10 = new QLabel(QStringLiteral("Progressed chart data"), GroupBox1);
    Edit5 = new QLineEdit(GroupBox1);
    for (QLineEdit* edit : {Edit3, Edit4, Edit5}) {
        edit->setReadOnly(true);
        // Long paths must not widen the panel; the box scrolls instead.
        edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    loaded->addWidget(Label8, 0, 0);
    loaded->addWidget(Edit3, 1, 0);
    loaded->addWidget(Label9, 0, 1);
    loaded->addWidget(Edit4, 1, 1);
    loaded->addWidget(Label10, 2, 0, 1, 2);
    loaded->addWidget(Edit5, 3, 0, 1, 2);

    p3->addWidget(Label1, 0, 0);
    p3->addWidget(SpinEdit1, 0, 1);
    p3->addWidget(Label5, 0, 3);
    p3->addWidget(Edit2, 0, 4);
    auto* steps = new QHBoxLayout;
    for (QPushButton* button : {Button1, Button2, Button3, Button4, Button5}) steps->addWidget(button);
    p3->addLayout(steps, 1, 0, 1, 5);
    p3->addWidget(Label4, 2, 0, 1, 2);
    p3->addWidget(ScrollBar1, 3, 0, 1, 5);
    auto* pairs = new QHBoxLayout;
    pairs->addWidget(Label11);
    pairs->addWidget(ComBox1, 1);
    pairs->addWidget(Label12);
    pairs->addWidget(ComBox2, 1);
    pairs->addWidget(BitBtn1);
    pairs->addWidget(Button6);
    p3->addLayout(pairs, 4, 0, 1, 5);
    p3->addWidget(GroupBox1, 5, 0, 1, 5);

    Panel4 = makePanel(Panel2);
    auto* p4 = new QVBoxLayout(Panel4);
    p4->setContentsMargins(2, 2, 2, 2);
    Label3 = new QLabel(QStringLiteral("Planetary Pictures (Scratch Pad)"), Panel4);
    Memo1 = new QPlainTextEdit(Panel4);
    Memo1->setFont(padFont());
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // An append changes the bar's range; it paints when its handle moves.
    Memo1->setVerticalScrollBar(new ui::ScrollBar(Qt::Vertical));
    Memo1->setHorizontalScrollBar(new ui::ScrollBar(Qt::Horizontal));
    // Tab moves on to the next control, as everywhere else in the window, rather than trapping
    // the user in the pad; tab characters pasted or read in stay as they are.
    Memo1->setTabChangesFocus(true);
    Memo1->setToolTip(QStringLiteral(
        "For a personal midpoint analysis of your chart, ask the makers of ZEVA"));
    QStringList greeting;
    for (const char* line : kGreeting) greeting << QString::fromUtf8(line);
    ui::startMemo(*Memo1, greeting.join(QChar('\n')));
    p4->addWidget(Label3);
    p4->addWidget(ui::holdLongPads(Memo1, QStringLiteral("Edit > Clear Sc. Pad")), 1);
    // The controls keep their height at the top; the pad fills the rest, and with the pad
    // hidden the rest stays empty. In a window too small for them (tiled on a small screen)
    // the controls scroll rather than pushing the window beyond its tile.
    ControlsScroll = new QScrollArea(Panel2);
    ControlsScroll->setFrameShape(QFrame::NoFrame);
    ControlsScroll->setWidgetResizable(true);
    ControlsScroll->setWidget(Panel3);
    ControlsScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    Panel3->installEventFilter(this);
    right->addWidget(ControlsScroll);
    right->addWidget(Panel4, 1);
    right->addStretch(0);
    ColumnSplitter->addWidget(Panel2);
    ColumnSplitter->setStretchFactor(0, 3);
    ColumnSplitter->setStretchFactor(1, 2);

    auto& p = platform_;
    connect(SpinEdit1, &QSpinBox::valueChanged, this, ui::guarded(p, [this] { SpinEdit1Change(); }));
    connect(ScrollBar1, &QScrollBar::valueChanged, this,
            ui::guarded(p, [this] { ScrollBar1Change(); }));
    connect(Button1, &QPushButton::clicked, this, ui::guarded(p, [this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, ui::guarded(p, [this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, ui::guarded(p, [this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, ui::guarded(p, [this] { Button4Click(); }));
    connect(Button5, &QPushButton::clicked, this, ui::guarded(p, [this] { Button5Click(); }));
    connect(ListBox1, &QListView::clicked, this, ui::guarded(p, [this] { ListBox1Click(); }));
    connect(ListBox2, &QListView::clicked, this, ui::guarded(p, [this] { ListBox2Click(); }));
    // From the keyboard: moving through the groupings with the keys shows each block in turn
    // (a mouse click is handled on its release above), and Enter on a block line writes its
    // picture. Only the user's own key presses count: the row Qt makes current when the focus
    // comes back to the list must not change the block shown.
    connect(ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            ui::guarded(p, [this] {
                if (ListBox1->inKeyPress()) ListBox1Click();
            }));
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* enter = new QShortcut(key, ListBox2, nullptr, nullptr, Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, ui::guarded(p, [this] { ListBox2Click(); }));
    }

    // An event line puts the dial on its day when clicked, or with Enter from the keyboard;
    // moving through the list with the keys writes nothing, since each day writes a block.
    connect(ListBox3, &QListView::clicked, this, ui::guarded(p, [this] { ListBox3Click(); }));
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* enter = new QShortcut(key, ListBox3, nullptr, nullptr, Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, ui::guarded(p, [this] { ListBox3Click(); }));
    }

    // Each change of a factor box's text, chosen or typed, runs its handler once: an editable
    // box reports it as an edit of its text (it also reports it as a change of its current
    // text, which is not connected, so that the handler does not run twice).
    connect(ComBox1, &QComboBox::editTextChanged, this, ui::guarded(p, [this] { ComBox1Change(); }));
    connect(ComBox2, &QComboBox::editTextChanged, this, ui::guarded(p, [this] { ComBox2Change(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded(p, [this] { BitBtn1Click(); }));
    connect(Button6, &QPushButton::clicked, this, ui::guarded(p, [this] { Button6Click(); }));
}

QAction* TMDIChild::addItem(QMenu* menu, const QString& caption, void (TMDIChild::*handler)(),
                            const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this,
            ui::guarded(platform_, [this, handler] { (this->*handler)(); }));
    return action;
}

QAction* TMDIChild::addCheckItem(QMenu* menu, const QString& caption, void (TMDIChild::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, ui::guarded(platform_, [this, action, handler] {
                // Qt turns the mark over before it reports the choice; the handler alone sets it.
                {
                    const QSignalBlocker blocker(action);
                    action->setChecked(!action->isChecked());
                }
                (this->*handler)();
            }));
    return action;
}

void TMDIChild::buildMenus() {
    File1 = new QMenu(QStringLiteral("&File"));
    Open1 = addItem(File1, QStringLiteral("&Open"), &TMDIChild::Open1Click,
                    QKeySequence(Qt::CTRL | Qt::Key_O));
    Close1 = addItem(File1, QStringLiteral("&Save"), &TMDIChild::Close1Click,
                     QKeySequence(Qt::CTRL | Qt::Key_S));
    Keywords1 = addItem(File1, QStringLiteral("&Keywords"), &TMDIChild::Keywords1Click,
                        QKeySequence(Qt::CTRL | Qt::Key_K));
    File1->addSeparator();
    RecentFiles1 = ui::RecentFiles::addMenu(File1, platform_,
                                            [this](const std::string& name) { openFile(name); });

    Edit1 = new QMenu(QStringLiteral("&Edit"));
    Copy1 = addItem(Edit1, QStringLiteral("&Copy"), &TMDIChild::Copy1Click,
                    QKeySequence(Qt::CTRL | Qt::Key_C));
    Cut1 = addItem(Edit1, QStringLiteral("C&ut"), &TMDIChild::Cut1Click,
                   QKeySequence(Qt::CTRL | Qt::Key_X));
    Paste1 = addItem(Edit1, QStringLiteral("&Paste"), &TMDIChild::Paste1Click,
                     QKeySequence(Qt::CTRL | Qt::Key_V));
    SelectAll1 = addItem(Edit1, QStringLiteral("&Select All"), &TMDIChild::SelectAll1Click,
                         QKeySequence(Qt::CTRL | Qt::Key_A));
    ClearScPad1 = addItem(Edit1, QStringLiteral("Clear Sc. Pad"), &TMDIChild::ClearScPad1Click);
    ui::setMemoEditActions(*Memo1, {Cut1, Paste1});

    buildHitMenus();
    buildEphemerisMenus();
    buildDisplayMenus();
    // The context menu's shortcuts act while the focus is anywhere in this window.
    for (QAction* action : PopupMenu1->actions()) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
}

int TMDIChild::wholeLineWidth() const {
    // Whole lines in the data lists: a midpoint line with both factors is 43 characters, a
    // transit line 66 (39 blanks, the marker and the body), in the lists' fixed-pitch font.
    const QFontMetrics metrics(ListBox1->font());
    const int frame = 2 * ListBox1->frameWidth() + ListBox1->verticalScrollBar()->sizeHint().width();
    return metrics.horizontalAdvance(QString(66, QLatin1Char('M'))) + frame + 24;
}

int TMDIChild::controlsWidth() const { return std::max(Panel3->sizeHint().width(), 360); }

bool TMDIChild::eventFilter(QObject* watched, QEvent* event) {
    // Hiding the controls hides their scroll area too, so that the pad takes their place.
    if (watched == Panel3 &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        ControlsScroll->setVisible(event->type() == QEvent::ShowToParent);
    // The style draws no focus on a scroll bar: a frame round it shows where Tab has come to.
    if (watched == ScrollBar1 &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        ScrollBarFocus->setWidget(event->type() == QEvent::FocusIn ? ScrollBar1 : nullptr);
        ScrollBarFocus->setVisible(event->type() == QEvent::FocusIn);
    }
    // The arrow keys move the zodiac's bar as they point: Right a degree on, Left a degree back.
    // A horizontal QScrollBar turns them the other way round, as it does for a vertical one.
    if (watched == ScrollBar1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Right || key->key() == Qt::Key_Left)) {
            ScrollBar1->triggerAction(key->key() == Qt::Key_Right
                                          ? QAbstractSlider::SliderSingleStepAdd
                                          : QAbstractSlider::SliderSingleStepSub);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QSize TMDIChild::preferredSize() const {
    return {wholeLineWidth() + controlsWidth() + ColumnSplitter->handleWidth() + 8, 720};
}

void TMDIChild::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The lists take what whole lines need and no more; the controls and the pad the rest. A
    // narrow window (tiled on a small screen) keeps the controls at their least and gives the
    // lists what is left.
    const int total = ColumnSplitter->width() - ColumnSplitter->handleWidth();
    const int controls = Panel3->minimumSizeHint().width() +
                         ControlsScroll->verticalScrollBar()->sizeHint().width();
    const int lists = std::max(Panel1->minimumSizeHint().width(),
                               std::min(wholeLineWidth(), total - controls));
    ColumnSplitter->setSizes({lists, std::max(0, total - lists)});
}

QList<QMenu*> TMDIChild::childMenus() const {
    return {File1, Edit1, Hitsby1, Ephemeris2, Tree1, Display1};
}

void TMDIChild::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->exec(event->globalPos());
}

void TMDIChild::setCaption(const QString& caption) {
    setWindowTitle(caption);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setWindowTitle(caption);
}

QString TMDIChild::caption() const { return windowTitle(); }

bool TMDIChild::eventListVisible() const { return !ListBox3->isHidden(); }

void TMDIChild::setEventListVisible(bool visible) {
    ListBox3->setVisible(visible);
    ListBox2->setVisible(!visible);
}

std::string TMDIChild::midpointFileName() const { return ui::fromShown(Label2->text()); }

// ---------------------------------------------------------------- the listing

void TMDIChild::showListing(dial::ListingOutput& out) {
    // The list shown until now is the room of the next listing; the pad's lines are kept for
    // it once appended.
    listingRoom_.results = ListBox1Items->replaceLines(std::move(out.results));
    appendPad(out.pad);
    listingRoom_.pad = std::move(out.pad);
}

void TMDIChild::runListing(bool everyPicture, double zo, int hn, int& Point) {
    // A dial moved step by step lists into the room of its last listing, which costs no
    // allocation once it has grown (a list still shared elsewhere is left to its holder).
    dial::ListingOutput out = std::move(listingRoom_);
    listingRoom_ = {};
    // The harmonic reaches the listing as its low 16 bits.
    const int harmonic = static_cast<std::int16_t>(hn);
    int count = 0;
    try {
        count = everyPicture ? dial::ProcessData1(state_, zo, harmonic, out)
                             : dial::ProcessData(state_, zo, harmonic, eventListVisible(), out);
    } catch (...) {
        showListing(out);
        notifyMoved();
        throw;
    }
    showListing(out);
    Point = count;
    Edit2->setText(QString::number(count));
    notifyMoved();
}

void TMDIChild::moveTo(double degree) { setScrollBarPosition(zodiac::Trunc(degree)); }

void TMDIChild::showBlock(int midpointLine) {
    const ui::Lines& midp = state_.Midp.lines();
    if (midpointLine < 0 || midpointLine >= midp.count()) return;
    if (eventListVisible()) setEventListVisible(false);
    // The line is selected where the groupings list it, and its block is found as a click on
    // it finds it.
    const std::string_view text = midp[static_cast<std::size_t>(midpointLine)];
    const ui::Lines& listed = ListBox1Items->lines();
    for (std::size_t row = 0; row < listed.size(); ++row) {
        if (listed[row] != text) continue;
        ListBox1->setCurrentIndex(ListBox1Items->index(static_cast<int>(row)));
        break;
    }
    long long r = dial::lastIndexOf(midp, text);
    if (r < 0) r = midpointLine;
    ListBox2Items->setLines(dial::blockAt(midp, r));
}

std::string TMDIChild::progressedChartName() const { return ui::fromShown(Edit5->text()); }

dial::DialSource::Report TMDIChild::report() const {
    Report r;
    r.dataFile = ui::fromShown(Label2->text());
    r.transitFile = ui::fromShown(Label6->text());
    r.progressedFile = progressedChartName();
    r.harmonic = SpinEdit1->value();
    r.listing = ListBox1Items->lines();
    r.pad = padLines();
    return r;
}

void TMDIChild::ProcessData(double zo, int hn, int& Point) { runListing(false, zo, hn, Point); }

void TMDIChild::ProcessData1(double zo, int hn, int& Point) { runListing(true, zo, hn, Point); }

// ---------------------------------------------------------------- creation and loading

ui::Lines TMDIChild::readMidpointFile(const std::string& name) {
    // On a failure the list shows what the load leaves (the lines before a line too long, or
    // what it showed), and the dial keeps what it had. The file is read grouped as the dial
    // lists it; the list shows it in its own order.
    ListBox2Items->loadFromFile(name, &dial::TZpos::midpointGrouping, this);
    ui::showFromFirstLine(*ListBox2);  // a new file is seen from its first line
    return ListBox2Items->lines();  // the same bytes, shared, not a copy
}

void TMDIChild::FormCreate() {
    state_.Midp = dial::TZpos{};
    state_.Midp.degree = 0;
    setSpinEditValue(4);
    Label2->setText(QStringLiteral("transit.mxf"));
    ui::Lines lines = readMidpointFile("transit.mxf");
    state_.Midp.degree = 0;
    state_.Midp.hn = SpinEdit1->value();
    state_.Midp.setLines(std::move(lines));
    setNatalChartFile(dial::chartBeside("transit.mxf"));
    ProcessData(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
}

ui::FileDialog TMDIChild::openDialog() {
    ui::FileDialog dialog;
    dialog.title = "Open Midpoint data, chart data.";
    dialog.filter = kMidpointFilter;
    dialog.defaultExt = "mxf";
    dialog.initialName = "r.mxf";
    return dialog;
}

void TMDIChild::loadMidpointFile(const std::string& name, double degree) {
    // Read once: the midpoint list and the dial hold the same lines.
    ui::Lines lines = readMidpointFile(name);
    dial::TZpos midp;
    midp.degree = degree;
    midp.hn = SpinEdit1->value();
    midp.setLines(std::move(lines));
    state_.Midp = std::move(midp);
    setNatalChartFile(dial::chartBeside(name));
    ProcessData(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
}

void TMDIChild::Open1Click() {
    const std::optional<std::string> chosen = platform_.openFile(openDialog());
    if (!chosen) return;
    openFile(*chosen);
}

void TMDIChild::openFile(const std::string& name) {
    if (dial::isChartFileName(name)) {
        ui::loadAnewWithProgress(this, state_.TChart, name);
        appendPad("Transit file is : " + name);
        state_.trFile = name;
        Label6->setText(ui::showText(name));
        state_.ChFileSelected = true;
        ui::RecentFiles::add(name);
        return;
    }

    ui::loadAnewWithProgress(this, state_.TChart, platform_.dataFile("n.chf"));
    state_.trFile = "n.chf";
    state_.ChFileSelected = true;
    Label2->setText(ui::showText(name));
    setCaption(QStringLiteral("-") + ui::showText(name));
    appendPad(platform_.shortDate());
    appendPad("Midpoint data for :" + name);
    loadMidpointFile(name, 0);
    appendPad("Transit file is : n.chf");
    ui::RecentFiles::add(name);
}

void TMDIChild::FormClose() {
    // The window is freed when it closes; the shared dial state keeps what loading left there.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
    }
}

void TMDIChild::closeEvent(QCloseEvent* event) {
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- dial controls

void TMDIChild::setScrollBarPosition(long long value) {
    const int position = static_cast<int>(std::clamp<long long>(value, 0, 360));
    if (position == ScrollBar1->value()) return;
    {
        const QSignalBlocker blocker(ScrollBar1);
        ScrollBar1->setValue(position);
    }
    ScrollBar1Change();
}

void TMDIChild::setSpinEditValue(int value) {
    const int harmonic = std::clamp(value, 1, 32);
    if (harmonic == SpinEdit1->value()) return;
    {
        const QSignalBlocker blocker(SpinEdit1);
        SpinEdit1->setValue(harmonic);
    }
    SpinEdit1Change();
}

void TMDIChild::SpinEdit1Change() {
    state_.Midp.hn = SpinEdit1->value();
    ProcessData(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
}

void TMDIChild::ScrollBar1Change() {
    state_.Midp.degree = ScrollBar1->value();
    ProcessData(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
}

void TMDIChild::stepDial(double step, bool clearResults) {
    if (clearResults) ListBox1Items->clear();
    double& degree = state_.Midp.degree;
    degree += step;
    if (step > 0 && degree >= 360) degree -= 360;
    if (step < 0 && degree < 0) degree += 360;
    setScrollBarPosition(zodiac::Trunc(degree));
    ProcessData(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
}

void TMDIChild::Button1Click() { stepDial(1, false); }
void TMDIChild::Button2Click() { stepDial(-1, false); }
void TMDIChild::Button3Click() { stepDial(30, false); }
void TMDIChild::Button4Click() { stepDial(-30, true); }

void TMDIChild::Button5Click() {
    state_.Midp.degree = 0;
    state_.Midp.hn = SpinEdit1->value();
    setScrollBarPosition(0);
    ProcessData(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
    ListBox2Items->clear();
}

// ---------------------------------------------------------------- pictures and the pad

void TMDIChild::ListBox1Click() {
    if (eventListVisible()) setEventListVisible(false);
    ListBox2Items->clear();
    const QModelIndex current = ListBox1->currentIndex();
    if (!current.isValid()) return;
    const long long row = current.row();
    const std::string text(ListBox1Items->at(row));
    const ui::Lines& midp = state_.Midp.lines();
    long long r = dial::lastIndexOf(midp, text);
    if (r < 0) r = row;
    ListBox2Items->setLines(dial::blockAt(midp, r));
}

void TMDIChild::ListBox2Click() {
    const QModelIndex current = ListBox2->currentIndex();
    if (!current.isValid()) return;
    appendPad(dial::pictureLine(ListBox2Items->at(current.row())));
}

void TMDIChild::Close1Click() { savePad(); }

bool TMDIChild::savePad() {
    ui::FileDialog dialog;
    dialog.title = "Save Planetary Pictures";
    return ui::saveMemoAs(platform_, *Memo1, dialog);
}

bool TMDIChild::confirmClose() {
    return ui::confirmMemoClose(platform_, *Memo1, caption(), [this] { return savePad(); });
}

void TMDIChild::Copy1Click() { ui::copyMemo(*Memo1); }
void TMDIChild::Cut1Click() { ui::cutMemo(*Memo1); }
void TMDIChild::Paste1Click() { ui::pasteIntoMemo(*Memo1); }
void TMDIChild::SelectAll1Click() { ui::selectAllOfMemo(*Memo1); }
void TMDIChild::ClearScPad1Click() { ui::clearMemo(*Memo1); }

void TMDIChild::appendPad(const std::string& line) {
    ui::appendToMemo(*Memo1, ui::showText(line));
}

void TMDIChild::appendPad(const ui::Lines& lines) { appendPadRange(lines, 0, lines.size()); }

void TMDIChild::appendPadRange(const ui::Lines& lines, std::size_t from, std::size_t to) {
    // One append for the lot: a listing may write many lines at once.
    ui::appendLinesToMemo(*Memo1, lines, from, to);
}

ui::Lines TMDIChild::padLines() const { return ui::memoByteLines(*Memo1); }

void TMDIChild::setPadLines(const ui::Lines& lines) {
    ui::replaceMemoLines(*Memo1, lines);
}

// ---------------------------------------------------------------- activation

void TMDIChild::FormShow() { FormActivate(); }

void TMDIChild::FormActivate() {
    const double degree = state_.Midp.degree;
    const std::string name = midpointFileName();
    if (name.empty()) return;
    // As TZpos::loadFromFile, on a worker when the file is large.
    ui::Lines lines = state_.Midp.lines();
    try {
        ui::loadWithProgress(this, lines, name, &dial::TZpos::midpointGrouping);
    } catch (const ui::Cancelled&) {
        throw;
    } catch (...) {
        state_.Midp.setLines(std::move(lines));
        throw;
    }
    state_.Midp.setLines(std::move(lines));
    state_.Midp.degree = degree;
    ProcessData(state_.Midp.degree, state_.Midp.hn, state_.Npoint);
}
