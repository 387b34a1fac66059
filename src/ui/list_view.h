// A list view for long result lists whose rows are all one size: it places a row by its number,
// so that a listing of tens of thousands of lines costs what shows, not a layout of every row
// on each reset as QListView makes (it draws and behaves as QListView does in its list mode:
// one column, top to bottom, scrolled by rows). It also tells whether the current row is
// moving because the user pressed a key in it, so that a list may follow the keyboard without
// following the moves Qt makes on its own (the first row made current when the focus comes
// back, a model reset).
#pragma once

#include <QGlyphRun>
#include <QHash>
#include <QListView>
#include <QStaticText>
#include <optional>
#include <vector>

namespace ui {

// Scrolls a list to its first line and its left edge: where a newly loaded file is seen from.
void showFromFirstLine(QAbstractItemView& view);

class ListView : public QListView {
public:
    using QListView::QListView;
    // True while a key press of the user's is being handled by the view.
    bool inKeyPress() const { return inKeyPress_; }
    // Whether a plain row of this text in this font is drawn from a table of the font's glyphs,
    // without laying the text out: where the text is printable ASCII that the font lays out
    // glyph by glyph, each character with its own advance (as a fixed-pitch face without
    // kerning or ligatures does), and the table draws as the laid-out text does.
    static bool drawsFromGlyphTable(const QFont& font, const QString& text);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

private:
    int rows() const;
    // The size of a row (the first row's, as every row's) and of the whole list.
    QSize rowSize() const;
    int rowAt(int contentY) const;
    QModelIndex rowIndex(int row) const;

    // A plain row (not selected, current, hovered or disabled) of a LinesModel drawn without the
    // delegate: its text where the style puts it, laid out once for the rows that come again.
    bool plainRowsDrawnDirectly() const;
    struct PlainText {
        QPoint offset;    // of the text's top left from the row's
        QColor colour;
        qreal middle = 0; // down to the line set in the middle
    };
    PlainText plainText(const QStyleOptionViewItem& option, const QString& text) const;
    void drawPlainRow(QPainter& painter, const QStyleOptionViewItem& option, const PlainText& plain,
                      const QString& text);
    QHash<QString, QStaticText> texts_;
    QFont textsFont_;
    // The glyphs and places of the row being drawn from the font's table.
    std::vector<quint32> glyphs_;
    std::vector<QPointF> places_;
    QGlyphRun run_;

    bool inKeyPress_ = false;
    mutable std::optional<QSize> rowSize_;
    QPersistentModelIndex hover_;
};

}  // namespace ui
