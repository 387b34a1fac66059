#include "witte/witte_window.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "dial/file_names.h"
#include "ui/guard.h"
#include "ui/error.h"
#include "ui/load_progress.h"
#include "ui/speed_bar.h"
#include "ui/memo.h"
#include "zodiac/zodiac.h"

namespace {

constexpr const char* kPanelHint =
    "Donate generously  to promote this effort and freeware culture...";

QComboBox* makeSelector(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // The text is the factor as typed: no completion that would fill in a name the user has not
    // typed ("S" stays "S"), and no typed text added to the items.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view name : witte::kFactors)
        box->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    box->setCurrentIndex(0);
    box->setEditText(QStringLiteral("Sun"));
    box->setEnabled(false);
    return box;
}

QString factorName(int position) {
    const std::string_view name = witte::kFactors[static_cast<std::size_t>(position)];
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The platform's dialogs and error box come up over this window while its command runs.
class DialogsOver {
public:
    DialogsOver(ui::Platform& platform, QWidget* window)
        : platform_(platform), old_(platform.dialogParent()) {
        platform_.setDialogParent(window);
    }
    ~DialogsOver() { platform_.setDialogParent(old_); }
    DialogsOver(const DialogsOver&) = delete;
    DialogsOver& operator=(const DialogsOver&) = delete;

private:
    ui::Platform& platform_;
    QWidget* old_;
};

}  // namespace

TWitte::TWitte(ui::Platform& platform, ui::FrameSeam& frame, QWidget* parent)
    : QWidget(parent, Qt::Window), platform_(platform), frame_(frame) {
    setWindowTitle(QStringLiteral("Witte's Formulae (A+B-C)"));
    setToolTip(QStringLiteral("Calculate Witte's formulae (A+B-C) and transits to them"));
    // Closing this window only hides it, and it never keeps the program running by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildMenus();
    buildSpeedBar();
    buildControls();
    connectControls();
    resize(519, 299);
}

TWitte::~TWitte() = default;

// ---------------------------------------------------------------- building

std::function<void()> TWitte::guardedHandler(void (TWitte::*handler)()) {
    return [this, handler] {
        const DialogsOver over(platform_, this);
        ui::runGuarded(platform_, [this, handler] { (this->*handler)(); });
    };
}

QAction* TWitte::addItem(QMenu* menu, const QString& caption, void (TWitte::*handler)(),
                         const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, guardedHandler(handler));
    return action;
}

QToolButton* TWitte::addSpeedButton(const QString& caption, const QString& hint,
                                    void (TWitte::*handler)()) {
    auto* button = new QToolButton(SpeedPanel);
    button->setText(caption);
    button->setMinimumSize(28, 26);
    ui::applyHint(button, hint);
    connect(button, &QToolButton::clicked, this, guardedHandler(handler));
    SpeedPanel->layout()->addWidget(button);
    return button;
}

void TWitte::buildMenus() {
    MainMenu1 = new QMenuBar(this);

    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    Open1 = addItem(File1, QStringLiteral("Load &natal chart data"), &TWitte::Open1Click);
    OpenTransitProgressiondata1 = addItem(File1, QStringLiteral("Load &transit/progression data"),
                                          &TWitte::OpenTransitProgressiondata1Click);
    Transitsfor1 = addItem(File1, QStringLiteral("Transits &for..."), &TWitte::Transitsfor1Click);
    Transitsfornow1 = addItem(File1, QStringLiteral("Transits for n&ow"), &TWitte::Transitsfornow1Click);
    PrintFormulae1 = addItem(File1, QStringLiteral("&Print formulae"), &TWitte::PrintFormulae1Click,
                             QKeySequence(Qt::CTRL | Qt::Key_P));
    Listformulae1 = addItem(File1, QStringLiteral("L&ist formulae"), &TWitte::Listformulae1Click);
    Listformulae1->setEnabled(false);
    Exit1 = addItem(File1, QStringLiteral("&Exit"), &TWitte::Exit1Click);

    Edit1 = MainMenu1->addMenu(QStringLiteral("&Edit"));
    Copy1 = addItem(Edit1, QStringLiteral("&Copy"), &TWitte::Copy1Click,
                    QKeySequence(Qt::CTRL | Qt::Key_C));
    Cut1 = addItem(Edit1, QStringLiteral("C&ut"), &TWitte::Cut1Click,
                   QKeySequence(Qt::CTRL | Qt::Key_X));
    Paste1 = addItem(Edit1, QStringLiteral("&Paste"), &TWitte::Paste1Click,
                     QKeySequence(Qt::CTRL | Qt::Key_V));
    SelectAll1 = addItem(Edit1, QStringLiteral("&Select All "), &TWitte::SelectAll1Click,
                         QKeySequence(Qt::CTRL | Qt::Key_A));

    Hitsby1 = MainMenu1->addMenu(QStringLiteral("&Hits by "));
    AllPlanets1 = addItem(Hitsby1, QStringLiteral("All Planets"), &TWitte::AllPlanets1Click);
    Sun1 = addItem(Hitsby1, QStringLiteral("Transit Sun"), &TWitte::Sun1Click);
    TransitMoon1 = addItem(Hitsby1, QStringLiteral("Transit Moon"), &TWitte::TransitMoon1Click);
    TransitMercury1 =
        addItem(Hitsby1, QStringLiteral("Transit Mercury"), &TWitte::TransitMercury1Click);
    TransitVenus1 = addItem(Hitsby1, QStringLiteral("Transit Venus"), &TWitte::TransitVenus1Click);
    TransitMars1 = addItem(Hitsby1, QStringLiteral("Transit Mars"), &TWitte::TransitMars1Click);
    TransitJupiter1 =
        addItem(Hitsby1, QStringLiteral("Transit Jupiter "), &TWitte::TransitJupiter1Click);
    TransitSaturn1 =
        addItem(Hitsby1, QStringLiteral("Transit Saturn"), &TWitte::TransitSaturn1Click);
    TransitUranus1 =
        addItem(Hitsby1, QStringLiteral("Transit Uranus"), &TWitte::TransitUranus1Click);
    TransitNeptune1 =
        addItem(Hitsby1, QStringLiteral("Transit Neptune"), &TWitte::TransitNeptune1Click);
    TransitPluto1 = addItem(Hitsby1, QStringLiteral("Transit Pluto "), &TWitte::TransitPluto1Click);
    TransitNode1 = addItem(Hitsby1, QStringLiteral("Transit Node"), &TWitte::TransitNode1Click);
    Hitsby1->menuAction()->setEnabled(false);

    Display1 = MainMenu1->addMenu(QStringLiteral("&Display"));
    Natalchart1 = addItem(Display1, QStringLiteral("Natal chart"), &TWitte::Natalchart1Click);
    Todaysstrengths1 =
        addItem(Display1, QStringLiteral("Today's strengths"), &TWitte::Todaysstrengths1Click);
    Display1->menuAction()->setEnabled(false);
}

void TWitte::buildSpeedBar() {
    SpeedPanel = new QWidget(this);
    auto* bar = new QHBoxLayout(SpeedPanel);
    bar->setContentsMargins(3, 2, 3, 2);
    bar->setSpacing(2);

    OpenBtn = addSpeedButton(QStringLiteral("Open"), QStringLiteral("Open chart data file"),
                             &TWitte::OpenBtnClick);
    ui::setButtonPicture(OpenBtn, ui::Picture::Open);
    CutBtn = addSpeedButton(QStringLiteral("Cut"), QStringLiteral("Cut|"), &TWitte::CutBtnClick);
    ui::setButtonPicture(CutBtn, ui::Picture::Cut);
    CopyBtn = addSpeedButton(QStringLiteral("Copy"), QStringLiteral("Copy|"), &TWitte::CopyBtnClick);
    ui::setButtonPicture(CopyBtn, ui::Picture::Copy);
    PasteBtn =
        addSpeedButton(QStringLiteral("Paste"), QStringLiteral("Paste|"), &TWitte::PasteBtnClick);
    ui::setButtonPicture(PasteBtn, ui::Picture::Paste);
    SpeedButton1 = addSpeedButton(QStringLiteral("kw"), QStringLiteral("Invoke keyword generator"),
                                  &TWitte::SpeedButton1Click);
    SpeedButton2 = addSpeedButton(QStringLiteral("Eph"), QStringLiteral("Show ephemeris data"),
                                  &TWitte::SpeedButton2Click);
    SpeedButton3 = addSpeedButton(QStringLiteral("Pad"),
                                  QStringLiteral("Delete the contents of the scratch pad"),
                                  &TWitte::SpeedButton3Click);
    QFont struck = SpeedButton3->font();
    struck.setStrikeOut(true);
    SpeedButton3->setFont(struck);
    SpeedButton4 = addSpeedButton(QStringLiteral("Print"),
                                  QStringLiteral("Print the contents of the scratch pad"),
                                  &TWitte::SpeedButton4Click);
    ui::setButtonPicture(SpeedButton4, ui::Picture::Print);
    SpeedButton6 =
        addSpeedButton(QStringLiteral("Exit"), QStringLiteral("Exit"), &TWitte::SpeedButton6Click);
    ui::setButtonPicture(SpeedButton6, ui::Picture::Exit);
    bar->addStretch(1);
}

void TWitte::buildControls() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 0, 2, 2);
    root->setSpacing(2);
    root->setMenuBar(MainMenu1);
    root->addWidget(SpeedPanel);

    Panel1 = new QWidget(this);
    Panel1->setToolTip(QString::fromLatin1(kPanelHint));
    auto* upper = new QGridLayout(Panel1);
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(4);

    GroupBox3 = new QGroupBox(QStringLiteral("Find sensitive points at this position"), Panel1);
    auto* find = new QHBoxLayout(GroupBox3);
    Edit2 = new QLineEdit(QStringLiteral("0Ari"), GroupBox3);
    Edit2->setReadOnly(true);
    Edit2->setMaximumWidth(70);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, GroupBox3);
    ScrollBar1->setRange(0, 360);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(10);
    ScrollBar1->setValue(0);
    ScrollBar1->setMinimumWidth(120);
    find->addWidget(Edit2);
    find->addWidget(ScrollBar1, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("Set A+B-C"), Panel1);
    auto* set = new QHBoxLayout(GroupBox2);
    ComboBox1 = makeSelector(GroupBox2);
    Label1 = new QLabel(QStringLiteral("+"), GroupBox2);
    ComboBox2 = makeSelector(GroupBox2);
    Label2 = new QLabel(QStringLiteral("-"), GroupBox2);
    ComboBox3 = makeSelector(GroupBox2);
    set->addWidget(ComboBox1);
    set->addWidget(Label1);
    set->addWidget(ComboBox2);
    set->addWidget(Label2);
    set->addWidget(ComboBox3);

    GroupBox1 = new QGroupBox(QStringLiteral("Files Opened (Chart , Transit/Progress)"), Panel1);
    auto* files = new QVBoxLayout(GroupBox1);
    Label3 = new QLabel(GroupBox1);
    Label4 = new QLabel(GroupBox1);
    files->addWidget(Label3);
    files->addWidget(Label4);

    Button1 = new QPushButton(QStringLiteral("Find &points"), Panel1);
    Button1->setEnabled(false);
    Button2 = new QPushButton(QStringLiteral("C&lear"), Panel1);
    BitBtn1 = new QPushButton(ui::pictureIcon(ui::Picture::Close),
                              QStringLiteral("&Close"), Panel1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(BitBtn1);

    upper->addWidget(GroupBox3, 0, 0);
    upper->addWidget(GroupBox2, 0, 1);
    upper->addWidget(GroupBox1, 1, 0);
    upper->addLayout(buttons, 1, 1);
    root->addWidget(Panel1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setFont(QFont(QStringLiteral("Courier New")));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control; tab characters pasted or read in stay as they are.
    Memo1->setTabChangesFocus(true);
    Memo1->setToolTip(QString::fromLatin1(kPanelHint));
    root->addWidget(ui::holdLongPads(Memo1, QStringLiteral("the Clear button")), 1);
    ui::setMemoEditActions(*Memo1, {Cut1, Paste1});
}

void TWitte::connectControls() {
    // editTextChanged comes with every keystroke and every choice of another item; texts set by
    // the program are set with the signals blocked.
    connect(ComboBox1, &QComboBox::editTextChanged, this, guardedHandler(&TWitte::ComboBox1Change));
    connect(ComboBox2, &QComboBox::editTextChanged, this, guardedHandler(&TWitte::ComboBox2Change));
    connect(ComboBox3, &QComboBox::editTextChanged, this, guardedHandler(&TWitte::ComboBox3Change));
    connect(ScrollBar1, &QScrollBar::valueChanged, this, guardedHandler(&TWitte::ScrollBar1Change));
    connect(Button1, &QPushButton::clicked, this, guardedHandler(&TWitte::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guardedHandler(&TWitte::Button2Click));
    connect(BitBtn1, &QPushButton::clicked, this, guardedHandler(&TWitte::BitBtn1Click));
}

// ---------------------------------------------------------------- the frame's view of it

void TWitte::bringToFront() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

bool TWitte::memoModified() const { return ui::memoModified(*Memo1); }

void TWitte::markMemoSaved() { ui::markMemoSaved(*Memo1); }

ui::Lines TWitte::memoLines() const { return ui::memoByteLines(*Memo1); }

void TWitte::appendMemo(const ui::Lines& lines) {
    if (lines.empty()) return;
    // One edit for the lot, which Ctrl+Z takes back whole.
    ui::appendLinesToMemo(*Memo1, lines, 0, lines.size());
}

// ---------------------------------------------------------------- loading

void TWitte::loadNatal(bool fromSpeedButton) {
    ui::FileDialog dialog;
    dialog.title = "Open chart data";
    dialog.filter = "chart files|*.chf";
    dialog.initialName = "r.chf";
    const std::optional<std::string> chosen = platform_.openFile(dialog);
    if (!chosen) return;
    loadNatalFile(*chosen, fromSpeedButton);
}

void TWitte::loadNatalFile(const std::string& name, bool fromSpeedButton) {
    // A read cancelled in its progress dialog leaves the window as it was.
    const std::string natalBefore = natalFileName_;
    const dial::TTransit chartBefore = TChart, transitBefore = TTran;
    natalFileName_ = name;

    TChart = dial::TTransit{};
    TTran = dial::TTransit{};
    if (dial::isChartFileName(name)) {
        try {
            ui::loadAnewWithProgress(this, TChart, name);
            ui::loadAnewWithProgress(this, TTran, platform_.dataFile("n.chf"));
        } catch (const ui::Cancelled&) {
            natalFileName_ = natalBefore;
            TChart = chartBefore;
            TTran = transitBefore;
            throw;
        }
        if (fromSpeedButton) {
            Label3->setText(ui::showText(name));
            Label4->setText(QStringLiteral("n.chf"));
        }
        ui::Lines lines;
        lines.add(platform_.shortDate());
        lines.add("Chart data for :" + name);
        appendMemo(lines);
    }
    // From the first load that gets this far the formula commands stay usable.
    Button1->setEnabled(true);
    ComboBox1->setEnabled(true);
    ComboBox2->setEnabled(true);
    ComboBox3->setEnabled(true);
    Hitsby1->menuAction()->setEnabled(true);
    Listformulae1->setEnabled(true);
    Display1->menuAction()->setEnabled(true);
}

void TWitte::Open1Click() { loadNatal(false); }

void TWitte::OpenBtnClick() { loadNatal(true); }

void TWitte::OpenTransitProgressiondata1Click() {
    ui::FileDialog dialog;
    dialog.title = "Open transit or progression data";
    dialog.filter = "Transit/Progression  data|*.chf";
    dialog.defaultExt = "chf";
    const std::optional<std::string> chosen = platform_.openFile(dialog);
    if (!chosen) return;
    loadTransitChart(*chosen);
}

void TWitte::loadTransitChart(const std::string& name) {
    transitFileName_ = name;
    ui::loadAnewWithProgress(this, TTran, name);
    Label4->setText(ui::showText(name));
}

// ---------------------------------------------------------------- formulae

void TWitte::setSelectors(const witte::Formula& formula) {
    const int positions[3] = {formula.a, formula.b, formula.c};
    QComboBox* selectors[3] = {ComboBox1, ComboBox2, ComboBox3};
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker blocker(selectors[i]);
        selectors[i]->setEditText(factorName(positions[i]));
    }
}

void TWitte::runCommand(const std::function<void(witte::Output&)>& command) {
    witte::Output out;
    try {
        command(out);
    } catch (...) {
        setSelectors(out.selectors);
        appendMemo(out.lines);
        throw;
    }
    setSelectors(out.selectors);
    appendMemo(out.lines);
}

void TWitte::currentFormula() {
    const std::optional<std::string> line =
        witte::currentFormula(TChart, ui::fromShown(ComboBox1->currentText()),
                              ui::fromShown(ComboBox2->currentText()),
                              ui::fromShown(ComboBox3->currentText()));
    if (!line) return;
    ui::Lines lines;
    lines.add(*line);
    appendMemo(lines);
}

void TWitte::ComboBox1Change() { currentFormula(); }
void TWitte::ComboBox2Change() { currentFormula(); }
void TWitte::ComboBox3Change() { currentFormula(); }

void TWitte::Button1Click() {
    const int position = ScrollBar1->value();
    runCommand([&](witte::Output& out) { witte::findPoints(TChart, position, out); });
}

void TWitte::Button2Click() { ui::clearMemo(*Memo1); }

void TWitte::setScrollBarPosition(int value) {
    const int position = std::clamp(value, 0, 360);
    if (position == ScrollBar1->value()) return;
    {
        const QSignalBlocker blocker(ScrollBar1);
        ScrollBar1->setValue(position);
    }
    ScrollBar1Change();
}

void TWitte::ScrollBar1Change() {
    const int position = ScrollBar1->value();
    Edit2->setText(QString::number(position % 30) +
                   QString::fromStdString(zodiac::DegToSig(position)));
}

// ---------------------------------------------------------------- lists and hits

void TWitte::Listformulae1Click() {
    runCommand([&](witte::Output& out) { witte::listFormulae(TChart, out); });
}

void TWitte::AllPlanets1Click() {
    runCommand([&](witte::Output& out) { witte::allPlanetHits(TChart, TTran, out); });
}

void TWitte::transitHits(int line) {
    runCommand([&](witte::Output& out) { witte::planetHits(TChart, TTran, line, out); });
}

void TWitte::Sun1Click() { transitHits(4); }
void TWitte::TransitMoon1Click() { transitHits(5); }
void TWitte::TransitMercury1Click() { transitHits(6); }
void TWitte::TransitVenus1Click() { transitHits(7); }
void TWitte::TransitMars1Click() { transitHits(8); }
void TWitte::TransitJupiter1Click() { transitHits(9); }
void TWitte::TransitSaturn1Click() { transitHits(10); }
void TWitte::TransitUranus1Click() { transitHits(11); }
void TWitte::TransitNeptune1Click() { transitHits(12); }
void TWitte::TransitPluto1Click() { transitHits(13); }
void TWitte::TransitNode1Click() { transitHits(14); }

// ---------------------------------------------------------------- display and printing

void TWitte::Natalchart1Click() { appendMemo(TChart); }

void TWitte::Todaysstrengths1Click() {
    ui::Lines lines;
    lines.loadFromFile(platform_.dataFile("n.str"));
    ui::replaceMemoLines(*Memo1, lines);
}

void TWitte::PrintFormulae1Click() {
    const std::unique_ptr<ui::PrintJob> job = platform_.print();
    if (!job) return;
    const QString margin(21, QLatin1Char(' '));
    try {
        for (int i = 0; i < 5; ++i) job->writeLine(QString());
        job->writeLine(margin + QStringLiteral("Data File : ") + ui::showText(natalFileName_) +
                       QStringLiteral("         Transit File : ") +
                       ui::showText(transitFileName_));
        // Only the memo's face: size and style stay the printer's.
        QFont face;
        face.setFamily(Memo1->font().family());
        job->setFont(face);
        ui::forEachMemoLine(*Memo1, [&](const QString& line) { job->writeLine(margin + line); });
    } catch (...) {
        // The job ends all the same, with the lines already sent; the first failure is the one
        // reported.
        try {
            job->finish();
        } catch (const ui::Error&) {
        }
        throw;
    }
    job->finish();
}

// ---------------------------------------------------------------- clipboard, closing, windows

void TWitte::Copy1Click() { ui::copyMemo(*Memo1); }
void TWitte::Cut1Click() { ui::cutMemo(*Memo1); }
void TWitte::Paste1Click() { ui::pasteIntoMemo(*Memo1); }
void TWitte::SelectAll1Click() { ui::selectAllOfMemo(*Memo1); }

void TWitte::Exit1Click() { close(); }

void TWitte::SpeedButton1Click() { frame_.openKeywordWindow(); }

void TWitte::SpeedButton2Click() { frame_.openEphemerisViewer(); }
