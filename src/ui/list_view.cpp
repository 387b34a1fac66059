#include "ui/list_view.h"

#include <QAbstractItemDelegate>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <memory>
#include <typeinfo>

#include "ui/lines_model.h"

namespace ui {

namespace {

// The printable ASCII characters, whose glyphs a table may hold.
constexpr char16_t kFirstTabled = 0x20, kLastTabled = 0x7e;
constexpr int kTabled = kLastTabled - kFirstTabled + 1;

// How a font lays out printable ASCII, where it does so glyph by glyph: each character's glyph
// and advance, and where the first glyph of a line stands (its baseline below the line's top).
// A layout of text shows any kerning, ligature or other change one character makes to the
// next: the pairs of characters seen laid out as the table has them are kept, and a text with
// a pair not seen yet is laid out once to see it. A pair laid out otherwise ends the table's
// use for the font.
struct GlyphTable {
    QFont font;
    bool usable = false;
    QRawFont raw;
    std::array<quint32, kTabled> glyph{};
    std::array<qreal, kTabled> advance{};
    QPointF first;
    std::bitset<kTabled * kTabled> seen;

    std::size_t pair(QChar a, QChar b) const {
        return (a.unicode() - kFirstTabled) * std::size_t{kTabled} + (b.unicode() - kFirstTabled);
    }
    // Whether every pair of neighbours in the text (all tabled) has been seen laid out.
    bool known(const QString& text) const {
        for (qsizetype i = 1; i < text.size(); ++i)
            if (!seen[pair(text[i - 1], text[i])]) return false;
        return true;
    }
    // The glyphs and their places in a line from the top left, from the table.
    void place(const QString& text, std::vector<quint32>& glyphs, std::vector<QPointF>& places) const {
        glyphs.clear();
        places.clear();
        QPointF at = first;
        for (const QChar ch : text) {
            const std::size_t c = ch.unicode() - kFirstTabled;
            glyphs.push_back(glyph[c]);
            places.push_back(at);
            at.rx() += advance[c];
        }
    }
    // Lays the text out and keeps its pairs where it lies as the table has it; else the table
    // is no longer used.
    bool learn(const QString& text);
};

// Lays a line of text out as a QStaticText does: one line from the top left, leading included.
QList<QGlyphRun> laidOut(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    return layout.glyphRuns();
}

// The glyphs and places of a laid-out line, where one font holds them all.
bool glyphsOf(const QList<QGlyphRun>& runs, QRawFont& raw, std::vector<quint32>& glyphs,
              std::vector<QPointF>& places) {
    glyphs.clear();
    places.clear();
    if (runs.isEmpty()) return false;
    raw = runs.front().rawFont();
    for (const QGlyphRun& run : runs) {
        if (!(run.rawFont() == raw)) return false;  // a fallback font
        const QList<quint32> g = run.glyphIndexes();
        const QList<QPointF> p = run.positions();
        if (g.size() != p.size()) return false;
        glyphs.insert(glyphs.end(), g.begin(), g.end());
        places.insert(places.end(), p.begin(), p.end());
    }
    return true;
}

bool GlyphTable::learn(const QString& text) {
    QRawFont laidRaw;
    std::vector<quint32> g, want;
    std::vector<QPointF> p, wantAt;
    place(text, want, wantAt);
    if (!glyphsOf(laidOut(text, font), laidRaw, g, p) || !(laidRaw == raw) || g != want || p != wantAt) {
        usable = false;
        return false;
    }
    for (qsizetype i = 1; i < text.size(); ++i) seen[pair(text[i - 1], text[i])] = true;
    return true;
}

GlyphTable makeTable(const QFont& font, const QString& sample) {
    GlyphTable table;
    table.font = font;
    QString every;
    for (char16_t c = kFirstTabled; c <= kLastTabled; ++c) every.append(QChar(c));
    every.append(QChar(kFirstTabled));
    std::vector<quint32> glyphs;
    std::vector<QPointF> places;
    if (!glyphsOf(laidOut(every, font), table.raw, glyphs, places) ||
        glyphs.size() != static_cast<std::size_t>(every.size()))
        return table;
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        if (places[i].y() != places[0].y()) return table;
        table.glyph[i] = glyphs[i];
        table.advance[i] = places[i + 1].x() - places[i].x();
    }
    table.first = places[0];
    table.usable = true;
    if (!table.learn(every) || !table.learn(sample)) return table;

    // Drawn from the table as the laid-out text draws, at a place between pixels too; where
    // not, the rows are laid out one by one. (The first text asked for: its glyphs are drawn
    // anyway.)
    QImage drawn[2];
    const QFontMetricsF metrics(font);
    const QSize size(static_cast<int>(std::ceil(metrics.horizontalAdvance(sample))) + 8,
                     static_cast<int>(std::ceil(metrics.height())) + 12);
    for (int way = 0; way < 2; ++way) {
        drawn[way] = QImage(size, QImage::Format_ARGB32_Premultiplied);
        drawn[way].fill(Qt::white);
        QPainter painter(&drawn[way]);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QPointF at(3, 7.5 + 1.0 / 128);
        if (way == 0) {
            QStaticText laid(sample);
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(QTransform(), font);
            painter.drawStaticText(at, laid);
        } else {
            table.place(sample, glyphs, places);
            QGlyphRun run;
            run.setRawFont(table.raw);
            run.setRawData(glyphs.data(), places.data(), static_cast<int>(glyphs.size()));
            painter.drawGlyphRun(at, run);
        }
    }
    table.usable = drawn[0] == drawn[1];
    return table;
}

// The tables of the fonts asked for lately, on the window thread; a new one is tried on the
// text asked for (printable ASCII).
GlyphTable& tableFor(const QFont& font, const QString& text) {
    static std::vector<std::unique_ptr<GlyphTable>> tables;
    for (const auto& t : tables)
        if (t->font == font) return *t;
    if (tables.size() >= 4) tables.erase(tables.begin());
    tables.push_back(std::make_unique<GlyphTable>(makeTable(font, text)));
    return *tables.back();
}

bool tabled(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < kFirstTabled || c.unicode() > kLastTabled) return false;
    return true;
}

}  // namespace

bool ListView::drawsFromGlyphTable(const QFont& font, const QString& text) {
    if (!tabled(text)) return false;
    GlyphTable& table = tableFor(font, text);
    return table.usable && (table.known(text) || table.learn(text));
}

void showFromFirstLine(QAbstractItemView& view) {
    view.scrollToTop();
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->minimum());
}

void ListView::keyPressEvent(QKeyEvent* event) {
    inKeyPress_ = true;
    QListView::keyPressEvent(event);
    inKeyPress_ = false;
}

int ListView::rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

QModelIndex ListView::rowIndex(int row) const {
    return model() ? model()->index(row, modelColumn(), rootIndex()) : QModelIndex();
}

QSize ListView::rowSize() const {
    if (!rowSize_) {
        // As QListView takes it for rows of one size: the last row's, probably the longest.
        QSize size;
        const int n = rows();
        if (n > 0) {
            const QModelIndex sample = rowIndex(n - 1);
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            if (const QAbstractItemDelegate* delegate = itemDelegateForIndex(sample))
                size = delegate->sizeHint(option, sample);
        }
        rowSize_ = size;
    }
    return *rowSize_;
}

int ListView::rowAt(int contentY) const {
    const int h = rowSize().height();
    if (contentY < 0 || h <= 0) return -1;
    const int row = contentY / h;
    return row < rows() ? row : -1;
}

void ListView::doItemsLayout() {
    // Nothing to place row by row: the rows' size is taken again, the scroll bars follow.
    rowSize_.reset();
    QAbstractItemView::doItemsLayout();
}

int ListView::horizontalOffset() const {
    return isRightToLeft() ? -horizontalScrollBar()->value() : horizontalScrollBar()->value();
}

int ListView::verticalOffset() const { return verticalScrollBar()->value() * rowSize().height(); }

QRect ListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn() ||
        index.row() >= rows())
        return {};
    const QSize size = rowSize();
    // As wide as the viewport where the row is narrower.
    return QRect(0, index.row() * size.height(), std::max(size.width(), viewport()->width()), size.height())
        .translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex ListView::indexAt(const QPoint& point) const {
    const int row = rowAt(point.y() + verticalOffset());
    if (row < 0) return {};
    const QModelIndex index = rowIndex(row);
    return visualRect(index).contains(point) ? index : QModelIndex();
}

void ListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (index.parent() != rootIndex() || index.column() != modelColumn()) return;
    const QRect rect = visualRect(index);
    if (!rect.isValid()) return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    // Scrolled by rows: the row at the top, at the bottom or in the middle of what shows.
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    if (above) hint = PositionAtTop;
    else if (below) hint = PositionAtBottom;
    if (hint == EnsureVisible) return;
    const int row = index.row(), h = std::max(1, rect.height());
    int top = row;
    while (top > 0 && (row - (top - 1)) * h + h <= area.height()) --top;
    const int fitting = row - top + 1;
    int value = row;
    if (hint == PositionAtBottom) value = row - fitting + 1;
    else if (hint == PositionAtCenter) value = row - fitting / 2;
    verticalScrollBar()->setValue(value);
}

void ListView::updateGeometries() {
    const int n = rows();
    if (geometry().isEmpty() || n <= 0 || !model() || model()->columnCount(rootIndex()) <= 0) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    } else {
        const QSize size = rowSize();
        const QSize contents(size.width(), n * size.height());
        // Sideways by pixels, a row's width a step.
        horizontalScrollBar()->setSingleStep(size.width());
        horizontalScrollBar()->setPageStep(viewport()->width());
        const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                                  horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
        const QSize room = maximumViewportSize();
        const bool verticalShows = contents.height() > room.height();
        const bool horizontalShows =
            contents.width() > room.width() - (verticalShows ? verticalScrollBar()->sizeHint().width() : 0);
        if (bothAsNeeded && !horizontalShows) horizontalScrollBar()->setRange(0, 0);
        else horizontalScrollBar()->setRange(0, std::max(0, contents.width() - viewport()->width()));
        // Down by rows: the last page ends at the last row.
        const int steps = n - 1;
        if (steps > 0 && size.height() > 0) {
            // As QListView has them: a page step of the rows that fit, and the last position
            // where the rows that fit above the last one show.
            const int h = size.height(), vh = viewport()->height(), rest = vh - h;
            const bool fits = contents.height() <= vh;
            const int last = fits ? n : std::max(1, std::min(steps, rest >= 0 ? rest / h : 0));
            verticalScrollBar()->setSingleStep(1);
            verticalScrollBar()->setPageStep(fits ? n : std::max(1, vh / h));
            verticalScrollBar()->setRange(0, std::max(0, steps - last));
        } else {
            verticalScrollBar()->setRange(0, 0);
        }
    }
    QAbstractItemView::updateGeometries();
}

void ListView::scrollContentsBy(int dx, int dy) {
    // The vertical bar counts rows.
    viewport()->scroll(isRightToLeft() ? -dx : dx, dy * rowSize().height());
}

bool ListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove: {
            const QModelIndex now = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
            if (now != hover_) {
                viewport()->update(visualRect(hover_));
                hover_ = now;
                viewport()->update(visualRect(hover_));
            }
            break;
        }
        case QEvent::HoverLeave:
        case QEvent::Leave:
            if (hover_.isValid()) viewport()->update(visualRect(hover_));
            hover_ = QModelIndex();
            break;
        default: break;
    }
    return QListView::viewportEvent(event);
}

QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    const int n = rows();
    switch (action) {
        case MoveHome:
            if (current.isValid() && n > 0) return rowIndex(0);
            break;
        case MoveEnd:
            if (current.isValid() && n > 0) return rowIndex(n - 1);
            break;
        case MovePageUp:
        case MovePageDown:
        case MoveLeft:
        case MoveRight:
            // QListView's page arithmetic works on its own placing of the rows: made for it, once
            // a key asks for it.
            QListView::doItemsLayout();
            break;
        default: break;
    }
    return QListView::moveCursor(action, modifiers);
}

void ListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel()) return;
    const QRect r = rect.normalized();
    QItemSelection selection;
    const int first = rowAt(r.top() + verticalOffset());
    const int last = r.width() == 1 && r.height() == 1 ? first : rowAt(r.bottom() + verticalOffset());
    const QModelIndex from = rowIndex(first), to = rowIndex(last);
    if (first >= 0 && last >= 0 && (from.flags() & Qt::ItemIsEnabled) && (to.flags() & Qt::ItemIsEnabled))
        selection.select(from, to);
    selectionModel()->select(selection, command);
}

QRegion ListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int top = rowAt(verticalOffset());
    const int h = std::max(1, rowSize().height());
    const int bottom = top + viewport()->height() / h + 1;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex() || range.left() > modelColumn() || range.right() < modelColumn())
            continue;
        // Only what shows needs painting again.
        const int from = std::max(range.top(), std::max(0, top)), to = std::min(range.bottom(), bottom);
        if (from > to) continue;
        region += visualRect(rowIndex(from)).united(visualRect(rowIndex(to)));
    }
    return region;
}

bool ListView::plainRowsDrawnDirectly() const {
    // Only where what the delegate draws for such a row is known: Qt's own delegate over a
    // LinesModel (text alone, no roles of colour, font, alignment or decoration).
    const QAbstractItemDelegate* delegate = itemDelegate();
    return !isRightToLeft() && delegate && typeid(*delegate) == typeid(QStyledItemDelegate) &&
           dynamic_cast<const LinesModel*>(model()) != nullptr;
}

ListView::PlainText ListView::plainText(const QStyleOptionViewItem& option, const QString& text) const {
    // As the common style draws an item's text: in the text rectangle less the focus margin,
    // a line set in the middle of its height, in the palette's text colour. The same for every
    // row of one size, so found once a paint.
    QStyleOptionViewItem o = option;
    o.features |= QStyleOptionViewItem::HasDisplay;
    o.text = text;
    QRect rect = style()->subElementRect(QStyle::SE_ItemViewItemText, &o, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    rect.adjust(margin, 0, -margin, 0);
    QPalette::ColorGroup group = (o.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(o.state & QStyle::State_Active)) group = QPalette::Inactive;
    return {rect.topLeft() - option.rect.topLeft(), o.palette.color(group, QPalette::Text),
            (rect.height() - QFontMetricsF(o.font).height()) / 2.0};
}

void ListView::drawPlainRow(QPainter& painter, const QStyleOptionViewItem& option, const PlainText& plain,
                            const QString& text) {
    const QPoint at = option.rect.topLeft() + plain.offset;
    const QTransform& device = painter.deviceTransform();
    const bool whole = device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx()) &&
                       device.dy() == std::floor(device.dy());
    if (whole && drawsFromGlyphTable(option.font, text)) {
        const GlyphTable& table = tableFor(option.font, text);
        {
            // Each glyph where the laid-out text puts it: the first where the line begins, each
            // next one an advance on.
            table.place(text, glyphs_, places_);
            run_.setRawFont(table.raw);
            run_.setRawData(glyphs_.data(), places_.data(), static_cast<int>(glyphs_.size()));
            painter.drawGlyphRun(QPointF(at.x(), at.y() + plain.middle), run_);
            return;
        }
    }
    if (textsFont_ != option.font || texts_.size() >= 4096) {
        texts_.clear();
        textsFont_ = option.font;
    }
    auto found = texts_.find(text);
    if (found == texts_.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), option.font);
        found = texts_.insert(text, laid);
    }
    painter.drawStaticText(QPointF(at.x(), at.y() + plain.middle), *found);
}

void ListView::paintEvent(QPaintEvent* event) {
    // The rows in the area, drawn as QListView draws them.
    executeDelayedItemsLayout();
    const int h = rowSize().height();
    if (!model() || h <= 0) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int first = std::max(0, (area.top() + verticalOffset()) / h);
    const int last = std::min(rows() - 1, (area.bottom() + verticalOffset()) / h);
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const QItemSelectionModel* selections = selectionModel();
    const bool direct = plainRowsDrawnDirectly();
    std::optional<PlainText> plain;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = rowIndex(row);
        option.rect = visualRect(index);
        option.state = state;
        if (selections && selections->isSelected(index)) option.state |= QStyle::State_Selected;
        if (enabled) {
            QPalette::ColorGroup group = QPalette::Normal;
            if (!(index.flags() & Qt::ItemIsEnabled)) {
                option.state &= ~QStyle::State_Enabled;
                group = QPalette::Disabled;
            }
            option.palette.setCurrentColorGroup(group);
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            if (this->state() == EditingState) option.state |= QStyle::State_Editing;
        }
        option.state.setFlag(QStyle::State_MouseOver, index == hover_);
        const bool alternate = alternatingRowColors() && (row & 1);
        option.features.setFlag(QStyleOptionViewItem::Alternate, alternate);
        constexpr QStyle::State kMarked = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver;
        if (direct && !alternate && !(option.state & kMarked) && (option.state & QStyle::State_Enabled)) {
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!plain) {
                plain = plainText(option, text);
                painter.setPen(plain->colour);
                painter.setFont(option.font);
            }
            drawPlainRow(painter, option, *plain, text);
            continue;
        }
        plain.reset();  // pen and font set again after a row the delegate drew
        if (QAbstractItemDelegate* delegate = itemDelegateForIndex(index)) delegate->paint(&painter, option, index);
    }
}

}  // namespace ui
