// The pieces a speed bar is made of, shared by the frame and the formula window: hints of the
// form "short|long" and the pictures of the standard buttons.
#pragma once

#include <QString>
#include <QStyle>

class QAction;
class QToolButton;

namespace ui {

// "short|long" shows the short part as the tooltip and the long part in the status line; a
// hint without a bar is used for both ("Cut|" leaves the status line empty).
void applyHint(QToolButton* target, const QString& hint);
void applyHint(QAction* target, const QString& hint);

// The desktop theme's picture for a button, or the style's fallback (none for SP_CustomBase);
// a button with a picture shows it instead of its caption.
void setButtonPicture(QToolButton* button, const char* theme, QStyle::StandardPixmap fallback);

}  // namespace ui
