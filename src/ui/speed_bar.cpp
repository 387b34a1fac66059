#include "ui/speed_bar.h"

#include <QAction>
#include <QToolButton>

namespace ui {

namespace {

template <class Target>
void applyHintTo(Target* target, const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    target->setToolTip(bar < 0 ? hint : hint.left(bar));
    target->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

}  // namespace

void applyHint(QToolButton* target, const QString& hint) { applyHintTo(target, hint); }
void applyHint(QAction* target, const QString& hint) { applyHintTo(target, hint); }

void setButtonPicture(QToolButton* button, Picture picture) {
    button->setIcon(pictureIcon(picture));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

}  // namespace ui
