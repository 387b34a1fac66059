#include "ui/deferred_icons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QStyleFactory>

namespace ui {
namespace {

int argc = 1;
char arg0[] = "deferred_icons_test";
char* argv[] = {arg0, nullptr};

QImage drawn(const QIcon& icon, QSize size, QIcon::Mode mode) {
    QImage image(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(3, 5), size), Qt::AlignCenter, mode);
    return image;
}

// A standard icon of the program's style measures, paints and gives pixmaps exactly as the
// style beneath it does, in every mode and at sizes the images have and have not.
TEST(DeferredIconStyle, IconsAreTheBaseStylesOwn) {
    QApplication app(argc, argv);
    auto* style = new DeferredIconStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setStyle(style);
    QMenuBar bar;  // asks for its extension arrow as it is made
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_TitleBarCloseButton,
          QStyle::SP_MessageBoxWarning, QStyle::SP_ArrowBack, QStyle::SP_DialogOkButton}) {
        const QIcon ours = style->standardIcon(which);
        const QIcon base = style->baseStyle()->standardIcon(which);
        ASSERT_FALSE(ours.isNull()) << which;
        EXPECT_EQ(ours.availableSizes(), base.availableSizes()) << which;
        for (const QSize size : {QSize(16, 16), QSize(13, 20), QSize(32, 32)}) {
            EXPECT_EQ(ours.actualSize(size), base.actualSize(size)) << which;
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
                EXPECT_EQ(ours.pixmap(size, mode).toImage(), base.pixmap(size, mode).toImage()) << which;
                EXPECT_EQ(drawn(ours, size, mode), drawn(base, size, mode)) << which;
            }
        }
    }
    // A copy made before the first drawing, kept after the widget it was asked for has gone.
    QIcon kept;
    {
        QMessageBox box;
        kept = style->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box);
    }
    EXPECT_EQ(kept.pixmap(32).toImage(),
              style->baseStyle()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32).toImage());
}

}  // namespace
}  // namespace ui
