// The style of the program's windows: the platform's own, whose standard icons (the menu bar's
// extension arrow, the title buttons of the windows in the frame, the message boxes' signs) are
// read from their images only when first drawn, not when a widget asks for them. Reading the
// first image makes Qt load every image plugin it has, which the frame would otherwise pay for
// before it first shows.
#pragma once

#include <QProxyStyle>

namespace ui {

class DeferredIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace ui
