// What the frame needs of a child window: the menus to merge into its menu bar while the child
// is active, and the step the child runs each time it becomes the active window.
#pragma once

#include <QList>
#include <QSize>

class QMenu;

namespace ui {

class ChildWindow {
public:
    virtual ~ChildWindow() = default;
    // Menus shown between the frame's "&Dial" and "&Window" while this child is active.
    virtual QList<QMenu*> childMenus() const = 0;
    // Runs when the child is first shown, and every time it becomes the active child.
    virtual void shown() {}
    virtual void activated() {}
    // Asked before the child closes, alone or with the program: where work would be lost, the
    // user may save it, discard it, or keep the window open (false).
    virtual bool confirmClose() { return true; }
    // The size of the child's content when it opens; invalid for the area's own choice.
    virtual QSize preferredSize() const { return {}; }
};

}  // namespace ui
