#include "ui/speed_bar.h"

#include <QAction>
#include <QIcon>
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

void setButtonPicture(QToolButton* button, const char* theme, QStyle::StandardPixmap fallback) {
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(theme));
    if (icon.isNull() && fallback != QStyle::SP_CustomBase) icon = button->style()->standardIcon(fallback);
    if (!icon.isNull()) {
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

}  // namespace ui
