#include "keywords/keyword_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

#include "keywords/keywords.h"
#include "ui/guard.h"
#include "ui/icons.h"
#include "ui/memo.h"

namespace {

QComboBox* makeSelector(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // The text is the file name as typed: no completion that would fill in a name the user
    // has not typed, and no typed name added to the items on Enter.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view item : keywords::selectorItems())
        box->addItem(QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size())));
    box->setCurrentIndex(0);  // "None"
    return box;
}

QListWidget* makeList(QWidget* parent, QAbstractItemView::SelectionMode mode) {
    auto* list = new QListWidget(parent);
    list->setSelectionMode(mode);
    list->addItem(QStringLiteral(" "));
    return list;
}

// Planet 1's keywords in the order a reader looks them up: letter case aside, and by case only
// between words that differ in nothing else.
bool keywordLess(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
}

class SortedItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& other) const override {
        return keywordLess(text(), other.text());
    }
};

}  // namespace

Tkw::Tkw(ui::Platform& platform, QWidget* parent) : QWidget(parent), platform_(platform) {
    setWindowTitle(QStringLiteral("Keyword combinations"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    buildMenu();
    connectHandlers();
}

Tkw::~Tkw() = default;

void Tkw::buildControls() {
    SrcLabel = new QLabel(QStringLiteral("Planet 1"), this);
    DstLabel = new QLabel(QStringLiteral("Planet 2"), this);
    Label1 = new QLabel(QStringLiteral("Planet 3"), this);
    ComboBox1 = makeSelector(this);
    ComboBox2 = makeSelector(this);
    ComboBox3 = makeSelector(this);
    SrcLabel->setBuddy(ComboBox1);
    DstLabel->setBuddy(ComboBox2);
    Label1->setBuddy(ComboBox3);

    ListBox1 = makeList(this, QAbstractItemView::ExtendedSelection);
    ListBox1->setSortingEnabled(true);
    ListBox2 = makeList(this, QAbstractItemView::ExtendedSelection);
    ListBox3 = makeList(this, QAbstractItemView::SingleSelection);

    Button1 = new QPushButton(QStringLiteral("More themes..."), this);
    Button2 = new QPushButton(QStringLiteral("Clear "), this);
    Cancel = new QPushButton(ui::pictureIcon(ui::Picture::Close),
                             QStringLiteral("&Close"), this);

    Label2 = new QLabel(QStringLiteral("Theme"), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setFont(QFont(QStringLiteral("Courier New")));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control rather than typing a tab into the themes.
    Memo1->setTabChangesFocus(true);
    Label2->setBuddy(Memo1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(SrcLabel, 0, 0);
    grid->addWidget(DstLabel, 0, 1);
    grid->addWidget(Label1, 0, 2);
    grid->addWidget(ComboBox1, 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(ComboBox3, 1, 2);
    grid->addWidget(ListBox1, 2, 0);
    grid->addWidget(ListBox2, 2, 1);
    grid->addWidget(ListBox3, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Cancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->addWidget(Label2, 4, 0, 1, 3);
    grid->addWidget(Memo1, 5, 0, 1, 3);
    grid->setRowStretch(2, 3);
    grid->setRowStretch(5, 2);
}

void Tkw::buildMenu() {
    Themes1 = new QMenu(QStringLiteral("&Themes"), this);
    More1 = Themes1->addAction(QStringLiteral("More...."));
    Clear1 = Themes1->addAction(QStringLiteral("Clear"));
    Close1 = Themes1->addAction(QStringLiteral("Close"));
}

void Tkw::connectHandlers() {
    // editTextChanged comes once per keystroke and once per choice of another item, so each
    // user change reads the file once.
    connect(ComboBox1, &QComboBox::editTextChanged, this,
            ui::guarded(platform_, [this] { ComboBox1Change(); }));
    connect(ComboBox2, &QComboBox::editTextChanged, this,
            ui::guarded(platform_, [this] { ComboBox2Change(); }));
    connect(ComboBox3, &QComboBox::editTextChanged, this,
            ui::guarded(platform_, [this] { ComboBox3Change(); }));
    connect(Button1, &QPushButton::clicked, this, ui::guarded(platform_, [this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, ui::guarded(platform_, [this] { Button2Click(); }));
    connect(Cancel, &QPushButton::clicked, this, ui::guarded(platform_, [this] { Close1Click(); }));
    connect(More1, &QAction::triggered, this, ui::guarded(platform_, [this] { More1Click(); }));
    connect(Clear1, &QAction::triggered, this, ui::guarded(platform_, [this] { Clear1Click(); }));
    connect(Close1, &QAction::triggered, this, ui::guarded(platform_, [this] { Close1Click(); }));
}

QList<QMenu*> Tkw::childMenus() const { return {Themes1}; }

void Tkw::refill(QComboBox* selector, QListWidget* list, bool planet3) {
    list->clear();
    const std::string text = ui::fromShown(selector->currentText());
    const std::string path = platform_.dataFile(keywords::fileName(text));
    ui::Lines items;
    // The lines read before a failure stay in the list, so they are shown on both ways out.
    auto show = [&] {
        QStringList shown;
        shown.reserve(items.count());
        for (std::string_view item : items) shown.append(ui::showText(item));
        if (!list->isSortingEnabled()) {
            list->addItems(shown);
            return;
        }
        // Sorted here as a whole, then added in that order: a long file is not sorted item by
        // item as the list control would.
        std::stable_sort(shown.begin(), shown.end(), keywordLess);
        list->setSortingEnabled(false);
        for (const QString& text : shown) list->addItem(new SortedItem(text));
        list->setSortingEnabled(true);
    };
    try {
        keywords::readSelection(text, planet3, path, items);
    } catch (const ui::Error&) {
        show();
        throw;
    }
    show();
}

void Tkw::ComboBox1Change() { refill(ComboBox1, ListBox1, false); }
void Tkw::ComboBox2Change() { refill(ComboBox2, ListBox2, false); }
void Tkw::ComboBox3Change() { refill(ComboBox3, ListBox3, true); }

void Tkw::Button1Click() {
    if (ComboBox3->currentText() == QLatin1String(keywords::kNone.data(), keywords::kNone.size()))
        ListBox3->addItem(QStringLiteral(" "));
    const unsigned seed = platform_.randomSeed();
    const auto drawn = keywords::drawIndices(
        {static_cast<std::size_t>(ListBox1->count()), static_cast<std::size_t>(ListBox2->count()),
         static_cast<std::size_t>(ListBox3->count())},
        seed);
    auto keyword = [](const QListWidget* list, std::size_t i) {
        return ui::fromShown(list->item(static_cast<int>(i))->text());
    };
    const std::string line = keywords::themeLine(keyword(ListBox1, drawn[0]),
                                                 keyword(ListBox2, drawn[1]),
                                                 keyword(ListBox3, drawn[2]));
    ui::appendToMemo(*Memo1, ui::showText(line));
}

void Tkw::Button2Click() { ui::clearMemo(*Memo1); }

bool Tkw::saveMemo() {
    ui::FileDialog dialog;
    dialog.title = "Save Keyword Combinations";
    dialog.filter = "Text files|*.txt";
    dialog.defaultExt = "txt";
    return ui::saveMemoAs(platform_, *Memo1, dialog);
}

bool Tkw::confirmClose() {
    return ui::confirmMemoClose(platform_, *Memo1, windowTitle(), [this] { return saveMemo(); });
}

void Tkw::closeEvent(QCloseEvent* event) {
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void Tkw::Close1Click() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
