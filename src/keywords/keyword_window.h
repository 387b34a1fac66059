// The keyword window Tkw: three body selectors, their keyword lists from the keyword files of
// the data folder, and the draw of theme lines into its memo.
#pragma once

#include <QWidget>

#include "ui/child_window.h"
#include "ui/platform.h"

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

class Tkw : public QWidget, public ui::ChildWindow {
public:
    explicit Tkw(ui::Platform& platform, QWidget* parent = nullptr);
    ~Tkw() override;

    QList<QMenu*> childMenus() const override;
    // Asks to save a memo changed since it was last saved.
    bool confirmClose() override;
    // The save dialog and the save of the memo; false when cancelled.
    bool saveMemo();

    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void Button1Click();  // "More themes..."
    void More1Click() { Button1Click(); }
    void Button2Click();  // "Clear "
    void Clear1Click() { Button2Click(); }
    void Close1Click();   // closes the window

    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QLabel* SrcLabel = nullptr;  // "Planet 1"
    QLabel* DstLabel = nullptr;  // "Planet 2"
    QLabel* Label1 = nullptr;    // "Planet 3"
    QLabel* Label2 = nullptr;    // "Theme"
    QListWidget* ListBox1 = nullptr;  // sorted
    QListWidget* ListBox2 = nullptr;
    QListWidget* ListBox3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Cancel = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QMenu* Themes1 = nullptr;  // "&Themes"
    QAction* More1 = nullptr;
    QAction* Clear1 = nullptr;
    QAction* Close1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void connectHandlers();
    // Refills a selector's list from the keyword file its text names.
    void refill(QComboBox* selector, QListWidget* list, bool planet3);

    ui::Platform& platform_;
};
