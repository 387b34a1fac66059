/*
 * Ties a place field, a zone field and an offset choice to the coordinates of a chart dialog.
 * Typing a town searches the atlas, and choosing a match writes latitude, longitude and zone into
 * the dialog's own edits. Once showMoment has connected them, changes to the fields run
 * updateMoment, which for a named zone goes through momentText and apply. apply notes a skipped or
 * repeated local time in doubtFor_ and doubt_, offerOffsets turns that note into a choice, and the
 * next apply reads the pick. read() uses the same apply for OK, so the line shown and the chart
 * made follow one set of rules.
 */
#include "almanac/place_fields.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QCompleter>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTimeZone>

#include "almanac/zones.h"

namespace almanac {

namespace {

QString shown(const std::string& bytes) { return QString::fromStdString(bytes); }

// Identifies a local moment by what can change its offset, such as "Europe/Berlin 1950-05-01 11:15
// 9.990000". Latitude and place name are left out, so editing them does not discard an offset
// already picked.
std::string key(const ChartRequest& r) {
    return r.zoneName + " " + isoDate(r.date) + " " + clockText(r.minuteOfDay) + " " +
           std::to_string(r.longitude);
}

// "Hamburg, Free and Hanseatic City of Hamburg, Germany   53.55 N 9.99 E   Europe/Berlin".
QString matchText(const Town& p) {
    QString text = shown(p.name);
    // A town that bears its region's name is written once: "Berlin, Germany", not "Berlin, Berlin,
    // Germany".
    if (!p.region.empty() && p.region != p.name) text += QStringLiteral(", ") + shown(p.region);
    text += QStringLiteral(", ") + shown(p.country);
    return text + QStringLiteral("    ") + shown(placeText(p.latitude, p.longitude)) +
           QStringLiteral("    ") + shown(p.zone);
}

}  // namespace

PlaceFields::PlaceFields(QWidget* dialog, QLineEdit* zone, QLineEdit* latitude,
                         QLineEdit* longitude, const Atlas& atlas)
    : QObject(dialog), atlas_(atlas), zone_(zone), latitude_(latitude), longitude_(longitude) {
    PlaceEdit = new QLineEdit(dialog);
    PlaceEdit->setPlaceholderText(QStringLiteral("a town: Hamburg, London, São Paulo ..."));
    PlaceEdit->setToolTip(QStringLiteral(
        "Type two or three letters of a town and choose it from the list: its latitude, "
        "longitude and time zone fill the fields below. A comma narrows by country or region "
        "(\"London, Canada\")."));
    placeModel_ = new QStandardItemModel(this);
    placeCompleter_ = new QCompleter(placeModel_, this);
    // The model already holds just the search results. The completer's own prefix filter would
    // drop good ones: "London, Canada" is not the start of "London, Ontario, Canada".
    placeCompleter_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // Attached with setWidget and not with the edit's setCompleter, which would also write the
    // whole row, coordinates and zone included, into the field on a choice.
    placeCompleter_->setWidget(PlaceEdit);
    placeCompleter_->setMaxVisibleItems(12);
    // textEdited fires for the user's typing only, so the setText in choosePlace does not start
    // another search.
    connect(PlaceEdit, &QLineEdit::textEdited, this, &PlaceFields::placeEdited);
    connect(placeCompleter_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                const int row = index.data(Qt::UserRole).toInt();
                if (row >= 0 && static_cast<std::size_t>(row) < matches_.size())
                    choosePlace(matches_[static_cast<std::size_t>(row)]);
            });
    PlaceEdit->installEventFilter(this);

    // The zone: an offset, UT, or a time zone's name with the list of them.
    zone_->setValidator(nullptr);
    zone_->setPlaceholderText(QStringLiteral("Europe/Berlin, +01:00 or UT"));
    zone_->setToolTip(QStringLiteral(
        "A time zone (Europe/Berlin): its offset at the birth moment comes from the system's "
        "time zone data, with summer and war time. Or a fixed offset from UT (+05:30), or UT."));
    QStringList names;
    for (const std::string& name : zoneNames()) names << shown(name);
    auto* zoneCompleter = new QCompleter(new QStringListModel(names, this), this);
    zoneCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    // Matching anywhere in the name lets "berlin" find "Europe/Berlin".
    zoneCompleter->setFilterMode(Qt::MatchContains);
    zoneCompleter->setMaxVisibleItems(12);
    zone_->setCompleter(zoneCompleter);

    OffsetChoice = new QComboBox(dialog);
    OffsetChoice->setVisible(false);

    // A zone typed short ("+1") is shown as the chart will give it.
    connect(zone_, &QLineEdit::editingFinished, this, [this] {
        if (auto zone = parseZoneField(zone_->text().toStdString()))
            zone_->setText(shown(zoneText(*zone)));
    });
}

// Prefers the system zone's name, which carries its summer time rules. When the zone data does not
// know that name, today's offset stands in, for example 19800 s / 60 = 330 minutes, and 0 when the
// zone field would not accept that offset.
QString PlaceFields::systemZone() {
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (!id.isEmpty() && isZoneName(id.toStdString())) return QString::fromLatin1(id);
    const int minutes = QDateTime::currentDateTime().offsetFromUtc() / 60;
    return shown(zoneText(parseZoneField(zoneText(minutes)) ? minutes : 0));
}

// None for a named zone, whose offset is not fixed but depends on the moment.
std::optional<int> PlaceFields::zoneOffset() const {
    if (zone_->text().trimmed() == QLatin1String("UT")) return 0;
    return parseZoneField(zone_->text().toStdString());
}

// Fills zone, latitude and longitude, then lets apply add the place name and resolve a named zone.
// The request must already hold its date and minute. The first problem found is returned, and the
// request may then be partly filled.
std::optional<FieldProblem> PlaceFields::read(ChartRequest& request) const {
    // A fixed offset, UT, or a time zone's name (its offset follows from the moment and place).
    const auto zone = zoneOffset();
    // A text that looks like a name passes here even if no such zone exists; apply finds that out.
    // "+15:00" begins with a sign, so it is no name, and being out of range it is refused at once.
    if (!zone && !namesZone(zone_->text()))
        return FieldProblem{"The zone \"" + zone_->text().toStdString() +
                                "\" is not an offset from UT from -12:00 to +14:00, such as "
                                "+01:00 or -05:30.",
                            zone_};
    // For a named zone this 0 only fills the field; apply works out the real offset.
    request.zoneMinutes = zone.value_or(0);
    auto latitude = readLatitude(latitude_);
    if (auto* problem = std::get_if<FieldProblem>(&latitude)) return *problem;
    request.latitude = std::get<double>(latitude);
    auto longitude = readLongitude(longitude_);
    if (auto* problem = std::get_if<FieldProblem>(&longitude)) return *problem;
    request.longitude = std::get<double>(longitude);
    return apply(request);
}

// Starts the live line: the three pointers are kept, the signals connected, and the line drawn
// once for the present values. Call it after the fields are filled. The place is among the watched
// fields because apply checks its text too.
void PlaceFields::showMoment(MomentLabel* label, DateBox* date, QLineEdit* time) {
    momentLabel_ = label;
    date_ = date;
    time_ = time;
    // A named zone's offset also follows from the longitude (local mean time) and the offset
    // chosen for a skipped or repeated time.
    for (QLineEdit* edit : {date->lineEdit(), time, zone_, latitude_, longitude_, PlaceEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { updateMoment(); });
    connect(OffsetChoice, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { updateMoment(); });
    updateMoment();
}

void PlaceFields::updateMoment() {
    // Until showMoment has run there is no label, and date_ and time_ are not set either.
    if (!momentLabel_) return;
    const auto minute = parseClock(time_->text().toStdString());
    // A named zone: the moment as the chart's header will give it.
    if (auto named = momentText(date_->date(), minute))
        momentLabel_->setText(*named);
    else
        momentLabel_->showMoment(date_->date(), minute, zoneOffset());
}

// The row before must already be in the form, because its field is looked up to lead the Tab order
// into the place field.
void PlaceFields::addPlaceRow(QFormLayout* form, int row) {
    form->insertRow(row, QStringLiteral("&Place:"), PlaceEdit);
    // Tab goes through the fields in the order they stand.
    if (QLayoutItem* before = form->itemAt(row - 1, QFormLayout::FieldRole))
        if (QWidget* w = before->widget()) QWidget::setTabOrder(w, PlaceEdit);
    QWidget::setTabOrder(PlaceEdit, zone_);
    QWidget::setTabOrder(zone_, latitude_);
    QWidget::setTabOrder(latitude_, longitude_);
}

void PlaceFields::addOffsetRow(QFormLayout* form) {
    form->addRow(QStringLiteral("O&ffset:"), OffsetChoice);
    // The label exists only once the row has been added. It is hidden separately, as hiding the
    // box alone would leave "Offset:" standing by itself.
    offsetLabel_ = form->labelForField(OffsetChoice);
    if (offsetLabel_) offsetLabel_->setVisible(false);
}

// Decides by the first character: "+01:00" and "5:30" are offsets, "Europe/Berlin" is a name. The
// comparison with "UT" is case-sensitive, as in zoneOffset, so "ut" counts as a name and is left
// to the zone lookup.
bool PlaceFields::namesZone(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("UT")) return false;
    const QChar first = t.front();
    return !(first.isDigit() || first == QLatin1Char('+') || first == QLatin1Char('-'));
}

void PlaceFields::placeEdited(const QString& text) {
    matches_ = atlas_.search(text.toStdString(), 15);
    placeModel_->clear();
    for (std::size_t i = 0; i < matches_.size(); ++i) {
        auto* item = new QStandardItem(matchText(matches_[i]));
        // The row carries its position in matches_, which the click and Return handlers use to
        // find the town. The list and the model must therefore be refilled together.
        item->setData(static_cast<int>(i), Qt::UserRole);
        placeModel_->appendRow(item);
    }
    if (matches_.empty())
        placeCompleter_->popup()->hide();
    else
        placeCompleter_->complete();
}

// Each setText may run updateMoment on a mixture of old and new values; the zone comes last, so
// the final update sees the whole place.
void PlaceFields::choosePlace(const Town& place) {
    PlaceEdit->setText(shown(placeLabel(place)));
    latitude_->setText(QString::number(place.latitude, 'f', 4));
    longitude_->setText(QString::number(place.longitude, 'f', 4));
    zone_->setText(shown(place.zone));
    placeCompleter_->popup()->hide();
    // Cleared only at the end: place may refer to an element of matches_, and clearing earlier
    // would leave it dangling. With the list empty, the next Return is no longer caught by
    // eventFilter.
    matches_.clear();
    placeModel_->clear();
}

bool PlaceFields::eventFilter(QObject* watched, QEvent* event) {
    // Return in the place field takes the best match rather than pressing OK.
    if (watched == PlaceEdit && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && !matches_.empty()) {
            // The row marked in the list, else the best match.
            const QModelIndex marked = placeCompleter_->popup()->currentIndex();
            const int row = placeCompleter_->popup()->isVisible() && marked.isValid()
                                ? marked.data(Qt::UserRole).toInt()
                                : 0;
            // Returning true after the choice consumes the key, so it does not reach the dialog's
            // default button.
            choosePlace(matches_.at(static_cast<std::size_t>(row)));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Resolves the zone for the request's moment, or returns the problem. It runs both for the live
// line and for OK, and it leaves the doubtful moment in the mutable members for offerOffsets.
std::optional<FieldProblem> PlaceFields::apply(ChartRequest& request) const {
    // Cleared first, so that an early return cannot leave the doubt of an earlier moment behind.
    doubtFor_.clear();
    const QString place = PlaceEdit->text().trimmed();
    bool control = false;
    for (QChar c : place) control = control || c.category() == QChar::Other_Control;
    if (control)
        return FieldProblem{"The place is one line of text, such as Hamburg, Germany.", PlaceEdit};
    request.placeName = place.toStdString();
    const QString zone = zone_->text().trimmed();
    if (!namesZone(zone)) return std::nullopt;
    std::optional<int> pick;
    request.zoneName = zone.toStdString();
    // A pick counts only for the moment it was offered for; after a change of date, time, zone or
    // longitude the old answer must not be applied.
    const bool sameMoment = offeredFor_ == key(request);
    // Entry 0 is the prompt, so index 1 becomes pick 0 (the first offset) and index 2 becomes pick
    // 1. isHidden is asked because isVisible would also be false while the dialog itself is not on
    // screen.
    if (!OffsetChoice->isHidden() && sameMoment && OffsetChoice->currentIndex() > 0)
        pick = OffsetChoice->currentIndex() - 1;
    try {
        const LocalOffsets offsets = applyZone(request, zone.toStdString(), pick);
        if (offsets.kind != LocalOffsets::Kind::unique) {
            // Noted even when a pick has settled the offset; otherwise offerOffsets would hide the
            // box the moment the user chose.
            doubtFor_ = key(request);
            doubt_ = offsets;
        }
        if (!request.offsetSeconds)
            return FieldProblem{doubtText(request, offsets) + " Please choose which offset is meant.",
                                OffsetChoice};
    } catch (const ZoneError&) {
        return FieldProblem{"The zone \"" + zone.toStdString() +
                                "\" is neither a time zone such as Europe/Berlin nor an offset "
                                "from UT such as +01:00 or -05:30.",
                            zone_};
    }
    return std::nullopt;
}

// Brings the box in line with what apply last noted: hidden without a doubt, refilled for a new
// doubtful moment, untouched for the same one.
void PlaceFields::offerOffsets() {
    if (doubtFor_.empty()) {
        OffsetChoice->setVisible(false);
        // Forgetting the moment means that leaving a doubtful time and coming back to it asks
        // again, starting from the prompt.
        offeredFor_.clear();
    } else if (doubtFor_ != offeredFor_) {
        // When clocks jump from 02:00 to 03:00, 02:30 is never shown, and the choice is between
        // the offsets before and after the change. When they go back, 02:30 comes twice and the
        // choice is between the two passes.
        const bool skipped = doubt_.kind == LocalOffsets::Kind::skipped;
        auto text = [](const char* which, const ZoneOffset& o) {
            return QString::fromLatin1(which) + shown(offsetText(o.seconds)) +
                   QStringLiteral(" ") + shown(o.abbreviation);
        };
        const QSignalBlocker quiet(OffsetChoice);  // a refill is not the user's choice
        OffsetChoice->clear();
        // The first item added to an empty box becomes current, so a refilled box stands on the
        // prompt and counts as no pick.
        OffsetChoice->addItem(skipped ? QStringLiteral("This time was skipped: choose an offset")
                                      : QStringLiteral("This time came twice: choose an offset"));
        OffsetChoice->addItem(text(skipped ? "Before the change: " : "The first time: ", doubt_.first));
        OffsetChoice->addItem(text(skipped ? "After the change: " : "The second time: ", doubt_.second));
        OffsetChoice->setVisible(true);
        offeredFor_ = doubtFor_;
    }
    if (offsetLabel_) offsetLabel_->setVisible(!OffsetChoice->isHidden());
}

// Keeps the offset box up to date as well as making the text, so the ways out run offerOffsets
// first. A fixed offset needs no choice and returns nullopt, which sends updateMoment to the
// label's own display.
std::optional<QString> PlaceFields::momentText(const std::optional<Date>& date,
                                               const std::optional<int>& minuteOfDay) {
    if (!namesZone(zone_->text())) {
        doubtFor_.clear();
        offerOffsets();
        return std::nullopt;
    }
    const char* missing = !date ? "the date" : !minuteOfDay ? "the time" : nullptr;
    ChartRequest r;
    std::optional<FieldProblem> problem;
    if (!missing) {
        r.date = *date;
        r.minuteOfDay = *minuteOfDay;
        // The longitude matters only before standard time; until it is given, Greenwich's.
        r.longitude = parseLongitude(longitude_->text().toStdString()).value_or(0);
        problem = apply(r);
    } else {
        doubtFor_.clear();
    }
    // Before the returns below, because an offset still to be chosen is itself a problem, and the
    // user needs the box in order to solve it.
    offerOffsets();
    if (missing) return pendingMomentText(missing);
    if (problem) return QStringLiteral("Computed for: not yet known. ") + shown(problem->message);
    QString text = QStringLiteral("Computed for ") + shown(momentLine(r));
    // At 9.99 degrees east this comes to 9.99 * 4, or about 40 minutes ahead of Greenwich.
    if (r.placeMeanTime)
        text += QStringLiteral(
            "\nBefore standard time the zone kept local mean time: this is the place's own, "
            "4 minutes a degree of its longitude.");
    return text;
}

}  // namespace almanac
