#include "ui/lines_model.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <string>

namespace ui {
namespace {

int argc = 1;
char arg0[] = "lines_model_test";
char* argv[] = {arg0, nullptr};

// Every row of a list in one font is as wide as its longest line measures in that font, measured
// for each list it shows: lines of one length that measure apart, a list shown again, more
// lists than the model remembers sizes for, and a new font.
TEST(LinesModel, EveryRowIsTheSizeOfTheLongestLine) {
    QApplication app(argc, argv);
    LinesModel model;
    QFont font = QApplication::font();
    model.setUniformFont(font);
    const auto expectRowsOf = [&](const std::string& longest, const QFont& in) {
        const QFontMetrics metrics(in);
        const QSize want(metrics.horizontalAdvance(QString::fromStdString(longest)) + 8, metrics.height() + 2);
        for (int row : {0, model.count() - 1})
            EXPECT_EQ(want, model.data(model.index(row), Qt::SizeHintRole).toSize()) << longest << " row " << row;
    };
    const std::string narrow(12, 'i'), wide(12, 'W');
    for (const std::string& longest : {narrow, wide, narrow, wide}) {
        model.setLines(Lines{"ab", longest, "cd", std::string(12, 'm'), "e"});
        expectRowsOf(longest, font);
    }
    for (int i = 0; i < 200; ++i) {
        const std::string longest = std::string(static_cast<std::size_t>(i % 7), 'W') + std::to_string(i) + "!";
        model.setLines(Lines{"x", longest});
        expectRowsOf(longest, font);
    }
    font.setPointSizeF(font.pointSizeF() * 2);
    model.setUniformFont(font);
    model.setLines(Lines{"ab", wide});
    expectRowsOf(wide, font);
}

}  // namespace
}  // namespace ui
