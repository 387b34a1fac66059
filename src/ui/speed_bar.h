// The pieces a speed bar is made of, shared by the frame and the formula window: hints of the
// form "short|long" and the pictures of the standard buttons.
#pragma once

#include <QString>

#include "ui/icons.h"

class QAction;
class QToolButton;

namespace ui {

// "short|long" shows the short part as the tooltip and the long part in the status line; a
// hint without a bar is used for both ("Cut|" leaves the status line empty).
void applyHint(QToolButton* target, const QString& hint);
void applyHint(QAction* target, const QString& hint);

// The program's picture for a button, which then shows it instead of its caption.
void setButtonPicture(QToolButton* button, Picture picture);

}  // namespace ui
