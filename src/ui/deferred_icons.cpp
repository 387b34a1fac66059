#include "ui/deferred_icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace ui {

namespace {

// Stands for one standard icon of a style and asks the style for it the first time it is
// measured or drawn; from then on it is that icon.
class DeferredEngine : public QIconEngine {
public:
    DeferredEngine(const QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : style_(style), which_(which), widget_(widget) {}

    QIconEngine* clone() const override {
        auto* copy = new DeferredEngine(style_, which_, widget_);
        copy->icon_ = icon_;
        return copy;
    }
    QString key() const override { return QStringLiteral("zeva-deferred"); }

    // As the style's own icons paint: the pixmap for the rectangle's device pixels, drawn into it.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }

private:
    const QIcon& icon() {
        if (!icon_) {
            // The widget may have gone since; the style then chooses as for no widget.
            icon_ = style_ ? style_->standardIcon(which_, nullptr, widget_.data()) : QIcon();
        }
        return *icon_;
    }

    QPointer<const QStyle> style_;
    QStyle::StandardPixmap which_;
    QPointer<const QWidget> widget_;
    std::optional<QIcon> icon_;
};

}  // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
    // An option is read at once: it belongs to the caller and does not outlive the call.
    if (option) return QProxyStyle::standardIcon(standardIcon, option, widget);
    return QIcon(new DeferredEngine(baseStyle(), standardIcon, widget));
}

}  // namespace ui
