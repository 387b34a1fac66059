/*
 * Drives a real keyword window through its widgets and checks what its lists, its memo and the
 * platform's error record show afterwards. The fixture gives every test a fresh data folder, a
 * scripted platform pointed at it and a window built on that platform. A test writes keyword
 * files, picks or types names in the combo boxes so that the lists are read, then clicks the draw
 * button and compares the lines of the memo. Errors gather in the platform, so tests clear them
 * before the step they want to measure. The window must be closed and its deferred deletion run
 * before the next test starts.
 */
#include "keywords/keyword_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "keywords/keywords.h"
#include "ui/scripted_platform.h"

namespace {

// Widgets can be built only while a QApplication exists. One is made before the first test and
// deleted after the last, so all the tests share it.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // QApplication keeps a reference to argc and the pointer to argv for its whole life, so
        // they are static instead of locals that would end with SetUp.
        static int argc = 1;
        static char name[] = "keyword_window_test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

// The call runs while static objects are initialised, before the tests run, and GoogleTest takes
// ownership of the environment. The variable exists only to make that call happen.
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Reads the rows from top to bottom as shown, so a sorting list gives its sorted order and not the
// order in which items were added.
QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out.append(list->item(i)->text());
    return out;
}

// Turns list texts into UTF-8 lines, the form in which drawTheme() takes its keywords.
ui::Lines lines(const QStringList& texts) {
    ui::Lines out;
    for (const QString& t : texts) out.add(t.toStdString());
    return out;
}

using Errors = std::vector<std::string>;

// The QPointer turns null by itself once the window is deleted, which is how TearDown() can tell a
// closed window that was freed from one that was merely hidden.
class KeywordWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        ASSERT_TRUE(QDir(temp_.path()).mkdir(QStringLiteral("data")));
        data_ = (temp_.path() + QStringLiteral("/data")).toStdString();
        // The folder is set before the window is built, so no read by the window can reach any
        // other folder.
        platform_.setDataDir(data_);
        window_ = new Tkw(platform_);
        window_->show();
    }

    void TearDown() override {
        // A window without a frame frees itself when closed, as it does inside one.
        if (window_) window_->Close1Click();
        // Deferred deletions wait for an event loop, and none runs in these tests. They are sent
        // by hand here, or the window would still exist at the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window_.isNull());
        // A top-level widget left behind would live on into the following tests, since they share
        // the application.
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }

    // A file of the data folder, or beside it with "../".
    void write(const QString& name, const QByteArray& bytes) {
        // Opened without text mode, so line ends such as "\r\n" reach the disk exactly as the test
        // spells them. A failed assertion leaves only this helper, not the calling test.
        QFile file(QString::fromStdString(data_) + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Setting the index that is already current changes nothing and emits no change signal, so a
    // test that needs a fresh read must move to another item first.
    static void choose(QComboBox* box, const QString& item) {
        const int index = box->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        box->setCurrentIndex(index);
    }

    // Splitting an empty text would give a list with one empty string. The check makes an empty
    // memo compare equal to an empty list.
    QStringList memo() const {
        const QString text = window_->Memo1->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    // The name is joined on as it is, so for "../evil.txt" the expected message keeps the "../"
    // and is not a resolved path.
    std::string cannotOpen(const std::string& name) const {
        return "Cannot open file " + data_ + "/" + name;
    }

    QTemporaryDir temp_;
    std::string data_;
    ui::ScriptedPlatform platform_;
    QPointer<Tkw> window_;
};

TEST_F(KeywordWindow, StartsAtNoneAndDrawsAtOnce) {
    Tkw& w = *window_;
    EXPECT_EQ(QStringLiteral("Keyword combinations"), w.windowTitle());
    EXPECT_EQ(QStringLiteral("Planet 1"), w.SrcLabel->text());
    EXPECT_EQ(QStringLiteral("Planet 2"), w.DstLabel->text());
    EXPECT_EQ(QStringLiteral("Planet 3"), w.Label1->text());
    EXPECT_EQ(QStringLiteral("Theme"), w.Label2->text());
    EXPECT_EQ(QStringLiteral("More themes..."), w.Button1->text());
    EXPECT_EQ(QStringLiteral("Clear "), w.Button2->text());
    EXPECT_EQ(QStringLiteral("&Close"), w.Cancel->text());
    EXPECT_EQ(QStringLiteral("Courier New"), w.Memo1->font().family());

    // The order is checked as well as the names. The fourteen entries are also the count that the
    // typing test expects to find unchanged after Enter.
    const QStringList bodies = {"None",    "Sun",    "Moon",   "Mercury", "Venus",
                                "Mars",    "Jupiter", "Saturn", "Uranus",  "Neptune",
                                "Pluto",   "Node",   "Asc",    "Mid"};
    for (QComboBox* box : {w.ComboBox1, w.ComboBox2, w.ComboBox3}) {
        EXPECT_TRUE(box->isEditable());
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items.append(box->itemText(i));
        EXPECT_EQ(bodies, items);
        EXPECT_EQ(QStringLiteral("None"), box->currentText());
    }
    // At the start all three lists hold one space. Going back to "None" later is different for
    // Planet 1, whose list is then empty.
    for (QListWidget* list : {w.ListBox1, w.ListBox2, w.ListBox3})
        EXPECT_EQ(QStringList{" "}, texts(list));
    EXPECT_TRUE(w.ListBox1->isSortingEnabled());
    EXPECT_EQ(QAbstractItemView::ExtendedSelection, w.ListBox1->selectionMode());
    EXPECT_EQ(QAbstractItemView::ExtendedSelection, w.ListBox2->selectionMode());
    EXPECT_EQ(QAbstractItemView::SingleSelection, w.ListBox3->selectionMode());

    ASSERT_EQ(QList<QMenu*>{w.Themes1}, w.childMenus());
    EXPECT_EQ(QStringLiteral("&Themes"), w.Themes1->title());
    QStringList actions;
    for (QAction* a : w.Themes1->actions()) actions.append(a->text());
    EXPECT_EQ((QStringList{"More....", "Clear", "Close"}), actions);

    // Every draw with Planet 3 at "None" adds one " " to its list first.
    EXPECT_TRUE(memo().isEmpty());
    // With a space drawn from each list the line is space, space, space, then " =" and a last
    // space: four spaces, "=" and one space. Button and menu action must each add one such line.
    w.Button1->click();
    w.More1->trigger();
    EXPECT_EQ((QStringList{"    = ", "    = "}), memo());
    // One item from the start and one for each of the two draws.
    EXPECT_EQ(3, w.ListBox3->count());
    EXPECT_EQ(Errors{}, platform_.errors);

    w.Clear1->trigger();
    EXPECT_TRUE(memo().isEmpty());
    w.Button1->click();
    w.Button2->click();
    EXPECT_TRUE(memo().isEmpty());
}

// The first list sorts its items while the other two keep the file's order. A drawn index must
// count in the order the user sees, so the first list has to be handed over sorted.
TEST_F(KeywordWindow, DrawCountsInTheShownOrder) {
    Tkw& w = *window_;
    write("Mars.txt", "energy\r\nconflict\r\nDrive\r\n");
    choose(w.ComboBox1, "Mars");
    choose(w.ComboBox2, "Mars");
    choose(w.ComboBox3, "Mars");
    // Sorting ignores case: by character code the capital "Drive" would stand before "conflict".
    const QStringList sorted = {"conflict", "Drive", "energy"};
    const QStringList fileOrder = {"energy", "conflict", "Drive"};
    EXPECT_EQ(sorted, texts(w.ListBox1));
    EXPECT_EQ(fileOrder, texts(w.ListBox2));
    EXPECT_EQ(fileOrder, texts(w.ListBox3));

    QStringList want;
    // The same seed goes to the window and to a direct call of drawTheme(), so the lines must
    // agree exactly. Twenty seeds make it unlikely that a wrong order passes by chance.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        platform_.seed = seed;
        w.Button1->click();
        want.append(QString::fromStdString(
            keywords::drawTheme(lines(sorted), lines(fileOrder), lines(fileOrder), seed)));
    }
    EXPECT_EQ(want, memo());
    EXPECT_EQ(3, w.ListBox3->count());  // Planet 3 is a body: no " " added
    EXPECT_EQ(Errors{}, platform_.errors);
}

TEST_F(KeywordWindow, EmptyKeywordLeavesTwoSpaces) {
    Tkw& w = *window_;
    write("Sun.txt", "light\n");
    // A file with just a line end holds one empty keyword, which can be drawn. That differs from a
    // file of no bytes, which gives an empty list and an error.
    write("Node.txt", "\r\n");
    choose(w.ComboBox1, "Sun");
    choose(w.ComboBox2, "Node");
    EXPECT_EQ(QStringList{""}, texts(w.ListBox2));
    w.Button1->click();
    // "light", a space, the empty keyword, " =" and the space of Planet 3 at "None" make "light",
    // two spaces, "=" and one space.
    EXPECT_EQ(QStringList{"light  = "}, memo());
}

TEST_F(KeywordWindow, KeywordsOfEitherEncodingShowInOneLine) {
    Tkw& w = *window_;
    write("Sun.txt", "\xE9lan\n");          // Latin-1
    // The literal is split because "c" is a hexadecimal digit and would otherwise be taken into
    // the escape before it.
    write("Moon.txt", "\xC3\xA9" "clat\n");  // UTF-8
    choose(w.ComboBox1, "Sun");
    choose(w.ComboBox2, "Moon");
    w.Button1->click();
    EXPECT_EQ(QStringList{QString::fromUtf8("\xC3\xA9lan \xC3\xA9" "clat = ")}, memo());
}

// The draw adds its space to the third list before it finds the empty first list. The failed draw
// therefore leaves no theme, but the third list is one item longer.
TEST_F(KeywordWindow, EmptyListStopsTheDrawAfterPlanet3Grew) {
    Tkw& w = *window_;
    write("Mars.txt", "energy\n");
    write("Venus.txt", "");
    struct Case {
        const char* planet1;
        const char* why;
    };
    const Case cases[] = {{"None", "set back to None"}, {"Venus", "empty keyword file"}};
    for (const Case& c : cases) {
        // Passing through "Mars" makes the next choice a real change. Without it the first case
        // would pick the "None" that is already current, and the list would keep its opening
        // space.
        choose(w.ComboBox1, "Mars");
        choose(w.ComboBox1, c.planet1);
        EXPECT_EQ(0, w.ListBox1->count()) << c.why;
        platform_.errors.clear();
        // Taken anew in each round because the list keeps growing: from 1 to 2 in the first case
        // and from 2 to 3 in the second.
        const int planet3 = w.ListBox3->count();
        w.Button1->click();
        EXPECT_EQ(Errors{"List index out of bounds"}, platform_.errors) << c.why;
        EXPECT_TRUE(memo().isEmpty()) << c.why;
        EXPECT_EQ(planet3 + 1, w.ListBox3->count()) << c.why;
    }
}

TEST_F(KeywordWindow, ReadingFailuresReachTheErrorBoxOnce) {
    Tkw& w = *window_;
    // The file does exist beside the data folder, so the expected error shows that the name was
    // refused and not that the file was missing.
    write("../evil.txt", "secret\n");
    write("Long.txt", "one\ntwo\n" + QByteArray(5000, 'x') + "\nthree\n");
    struct Case {
        QString text;
        bool choice;  // picked from the items, else set as edited text
        std::string error;
        QStringList items;
    };
    // The name ".." with ".txt" added gives "...txt" in the message. In the last case the two
    // lines before the overlong one stay in the list, and "three" after it is not read.
    const Case cases[] = {
        {"Sun", true, cannotOpen("Sun.txt"), {}},
        {"../evil", false, cannotOpen("../evil.txt"), {}},
        {"..", false, cannotOpen("...txt"), {}},
        {"Long", false, "Line too long", {"one", "two"}},
    };
    for (const Case& c : cases) {
        platform_.errors.clear();
        if (c.choice)
            choose(w.ComboBox2, c.text);
        else
            w.ComboBox2->setEditText(c.text);
        // The comparison is with a list of exactly one error, so a change that made the window
        // read twice would fail here even if the message were right.
        EXPECT_EQ(Errors{c.error}, platform_.errors) << c.text.toStdString();
        EXPECT_EQ(c.items, texts(w.ListBox2)) << c.text.toStdString();
    }
}

TEST_F(KeywordWindow, TypingANameReadsAtEveryKeystroke) {
    Tkw& w = *window_;
    write("Mars.txt", "energy\nconflict\ndrive\n");
    write("Chiron.txt", "healing\n");
    // A widget gets keyboard focus only in the active window, so this comes before setFocus().
    QApplication::setActiveWindow(&w);
    QLineEdit* edit = w.ComboBox1->lineEdit();
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());

    // Each keystroke reads the name typed so far, and only that: nothing is completed for it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Mars"));
    // The selected "None" is replaced by the first key. "M", "Ma" and "Mar" have no file and give
    // one error each, and the fourth key completes a name that has one.
    EXPECT_EQ((Errors{cannotOpen("M.txt"), cannotOpen("Ma.txt"), cannotOpen("Mar.txt")}),
              platform_.errors);
    EXPECT_EQ((QStringList{"conflict", "drive", "energy"}), texts(w.ListBox1));

    // A body that is not among the items works as well, and Enter does not add it to them.
    platform_.errors.clear();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Chiron"));
    // "C" to "Chiro" are five names without a file, and the sixth key completes "Chiron".
    EXPECT_EQ(5u, platform_.errors.size());
    EXPECT_EQ(QStringList{"healing"}, texts(w.ListBox1));
    platform_.errors.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    // An editable QComboBox by default inserts its text as a new item on Enter, which would make
    // this 15.
    EXPECT_EQ(14, w.ComboBox1->count());
    EXPECT_EQ(QStringLiteral("Chiron"), w.ComboBox1->currentText());
    EXPECT_EQ(QStringList{"healing"}, texts(w.ListBox1));
    EXPECT_EQ(Errors{}, platform_.errors);
}

// The items hold "Mars", which differs from the typed text only in case. Neither Enter nor leaving
// the field may swap the typed name for that item.
TEST_F(KeywordWindow, ATypedNameKeepsItsTextWhenTheTypingEnds) {
    Tkw& w = *window_;
    write("Mars.txt", "energy\n");
    QApplication::setActiveWindow(&w);
    QLineEdit* edit = w.ComboBox1->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("mars"));
    // Cleared after the typing, so that what is left at the end can come only from Enter and Tab.
    // Reading "mars" again at either key would show up as an error.
    platform_.errors.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Tab);
    // "mars" names the file mars.txt, not Mars.txt: the name is read as typed.
    EXPECT_EQ(w.ComboBox1->currentText().toStdString(), "mars");
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(QStringList{}, texts(w.ListBox1));
    EXPECT_EQ(Errors{}, platform_.errors);
}

// A plain text edit normally takes Tab as a character. Here the key must move the focus on and
// leave the memo empty.
TEST_F(KeywordWindow, TabLeavesTheThemes) {
    Tkw& w = *window_;
    QApplication::setActiveWindow(&w);
    w.Memo1->setFocus();
    ASSERT_TRUE(w.Memo1->hasFocus());
    QTest::keyClick(w.Memo1, Qt::Key_Tab);
    EXPECT_FALSE(w.Memo1->hasFocus());
    EXPECT_EQ(QStringList{}, memo());
}

TEST_F(KeywordWindow, EveryWayOfClosingFreesTheChildWindow) {
    // Lambdas without captures convert to plain function pointers, so each way of closing fits in
    // the table and gets its window and frame as arguments.
    struct Case {
        const char* way;
        void (*close)(Tkw&, QMdiSubWindow&);
    };
    const Case cases[] = {
        {"Close button", [](Tkw& w, QMdiSubWindow&) { w.Cancel->click(); }},
        {"menu Close", [](Tkw& w, QMdiSubWindow&) { w.Close1->trigger(); }},
        {"close box", [](Tkw&, QMdiSubWindow& sub) { sub.close(); }},
    };
    QMdiArea area;
    area.show();
    for (const Case& c : cases) {
        QPointer<Tkw> w = new Tkw(platform_);
        QPointer<QMdiSubWindow> sub = area.addSubWindow(w);
        // Closing a subwindow only hides it unless this attribute is set. With it the frame is
        // deleted, and the keyword window inside goes with it.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        c.close(*w, *sub);
        // The references passed to close() may dangle from here on, so the checks use only the
        // QPointers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << c.way;
        EXPECT_TRUE(sub.isNull()) << c.way;
        EXPECT_TRUE(area.subWindowList().isEmpty()) << c.way;
    }
    EXPECT_EQ(Errors{}, platform_.errors);
}

}  // namespace
