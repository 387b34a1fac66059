// The frame's "&Help" menu: a short guide to the program, and the About box.
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "frame/main_form.h"

namespace {

// The guide, in the program's own words. The data folder is filled in as the program uses it.
const char* const kGuide = R"(
<h2>ZEVA: midpoints on the harmonic dial</h2>

<h3>What a dial lists</h3>
<p>A dial window holds the midpoints of one chart, read from a <i>midpoint data file</i>. The
dial stands at a longitude (the scroll bar &ldquo;Scroll Entire Zodiac&rdquo;, the buttons
+Degree, -Degree, +Sign, -Sign and Reset) with a harmonic from 1 to 32 (the spin box
&ldquo;Harmonic&rdquo;). For harmonic <i>H</i> the dial has <i>H</i> sensitive points, 360/<i>H</i>
degrees apart, starting at the dial's position. &ldquo;Harmonic Groupings&rdquo; lists each
point as a heading such as <tt>15.00:Ari</tt>, followed by every midpoint that stands there,
and by the transiting and progressed bodies standing there when a chart is loaded.
&ldquo;Total Points&rdquo; counts the midpoints found.</p>

<h3>The whole-degree rule</h3>
<p>A midpoint or body stands on a point when both, rounded to the nearest whole degree, are the
same degree: 14&deg;40&prime; and 15&deg;23&prime; both stand on 15&deg;. A half degree goes to the
even neighbour: 14&deg;30&prime; stands on 14&deg;, 15&deg;30&prime; on 16&deg;. A dial position with
minutes (from a body or a date) is rounded the same way.</p>

<h3>The markers</h3>
<table cellspacing="4">
<tr><td><tt>|---------Tran</tt></td><td>a body of the transit chart standing on the point</td></tr>
<tr><td><tt>|---------Prog</tt></td><td>a body of the progressed chart standing on the point</td></tr>
<tr><td><tt>Sun    |Moon</tt></td><td>a planetary picture: the midpoint of the two factors</td></tr>
<tr><td><tt>|----------N</tt></td><td>a picture from an aspect line: the factor on the midpoint</td></tr>
</table>
<p>Click a midpoint under &ldquo;Harmonic Groupings&rdquo;: its block of the midpoint file shows
in the list above it. Click a line of the block (or press Enter on it) to write its picture into
the scratch pad. The arrow keys walk through the groupings.</p>
<p>A command that writes more than 100,000 lines into the pad shows them read-only, with a note
above them; Save, Print, Copy and Ctrl+Z work on them as ever, and Edit &gt; Clear Sc. Pad gives
the editable pad back.</p>

<h3>The panels</h3>
<p>Display &gt; Hide/UnHide shows and hides the window's panels: &ldquo;Panel1&rdquo; the dial
controls, &ldquo;Panel 2&rdquo; the scratch pad, &ldquo;Panel 3&rdquo; the harmonic groupings,
&ldquo;Panel 4&rdquo; the midpoint block list. The splitters between the columns and between the
two lists can be dragged.</p>

<h3>The windows</h3>
<p>Up to four child windows (dials, keyword windows, ephemeris viewers) open inside the frame,
each new one down and to the right of the last; Ctrl+F4 closes the active one. The formula
window stands beside them: Ctrl+W or &ldquo;WF&rdquo; brings it back when it was closed.</p>

<h3>Computed transits and progressions</h3>
<p>A dial knows the <i>natal chart</i> its midpoints come from when it was opened by New chart or
on a midpoint file with a chart file of the same name beside it (<tt>mary.mxf</tt> and
<tt>mary.chf</tt>); &ldquo;Loaded Files&rdquo; shows it under &ldquo;Natal chart&rdquo;. Where it
does not, the commands below ask for the natal chart once.</p>
<ul>
<li><b>Dial &gt; Transits for...</b> asks for a moment (now, in this computer's zone, to begin
with) and a place (the one used last time, else the natal chart's), with the same place and
zone fields as New chart: a town of the atlas, a time zone by name or an offset, and the choice
of offset for an hour the clocks skipped or repeated. <b>Dial &gt; Transits for
now</b> (the <b>Now</b> button) takes the present moment at once. The chart is written beside the
natal chart as <tt>transits-2026-12-25-1423.chf</tt> and loaded as the transit chart, exactly as
File &gt; Open loads a chart file; the dial lists again at once.</li>
<li><b>Ephemeris &gt; Progressed chart for...</b> asks for a target date and the method:
<i>secondary progressions</i> (the day that many days after birth as the person is years old,
the angles moved by the solar arc in right ascension) or <i>solar arc directions</i> (every
factor, the Node and the angles moved by the arc of the progressed Sun). The chart is written
beside the natal chart as <tt>mary-solar-arc-2026-12-25.prg</tt> and loaded as the progressed
chart, as Load progressed chart data loads one. Progressions need a natal chart made by the
program, whose second line gives the moment of birth; a target date before the birth is
refused.</li>
<li><b>Dial &gt; Today's transit chart at start...</b> computes the transits of the moment the
program starts into a file of your choice (<tt>today.chf</tt> in the data folder), which the
dials then read wherever they read <tt>n.chf</tt>; your own <tt>n.chf</tt> is only written over
if you choose that file. When <tt>n.chf</tt> is older than today, the first dial says so in its
pad.</li>
<li>The formula window's File menu has Transits for... and Transits for now too, for its transit
chart.</li>
</ul>

<h3>The dial picture</h3>
<p>View &gt; Dial picture draws the active dial. From the inside out: the midpoints, the natal
factors (from a chart file of the midpoint file's name beside it), the degrees, then the transit
and the progressed bodies, each with a tick at its exact place; the legend names each ring's file.
The pointer stands at the dial position, its axis and cross drawn lighter; what the listing shows
is drawn strong and named, and the tree beside the pointer's tip reads as the groupings do
(&ldquo;Sun = Mars/Saturn = Moon/Node&rdquo;). Hover over a mark for its name, position and ring;
click it to put the pointer there; double-click a midpoint to see its block. Dial &gt; Print
report... and Save report as PDF... put the picture, its legend and the listing on a first page
and the scratch pad after it.</p>

<h3>The files</h3>
<ul>
<li><b>Midpoint data file</b> (<tt>.mxf</tt>): midpoint lines such as
<tt>SuMo: 15Ari23 Sun                   Moon</tt> (a colon as character 5, the position at
characters 7 to 13, the factors at 15 and 37), each followed by aspect lines
(<tt>Midpoint       15Ari40 Con          Mars</tt>).</li>
<li><b>Chart file</b> (a name containing <tt>CHF</tt> in any letter case): three header lines,
then the bodies Sun to Node, one a line, as <tt>Sun : 15Ari10</tt>; the Ascendant on line 4 and
the Midheaven on line 13 at characters 72 to 78. A name containing <tt>PRG</tt> is a progressed
chart. Only the file's own name counts, not its folders.</li>
<li><b>transit.mxf</b>, the midpoint file every new dial loads, is read from the current
folder.</li>
<li><b>n.chf</b>, today's transit chart, is loaded with every midpoint file you open (File &gt;
Open); a new dial has no transit chart until then. <b>n.str</b> holds today's strength; the
keyword files (<tt>Sun.txt</tt> &hellip; <tt>Mid.txt</tt>) feed the keyword window.</li>
</ul>
<h3>Charts and ephemeris files computed</h3>
<p>Dial &gt; New chart... computes a chart from the Swiss Ephemeris for a name, a date
(YYYY-MM-DD), a local time (HH:MM), the zone's offset from UT (-12:00 to +14:00) and a place.
A date or time that does not exist is refused by name; the line under the fields shows the
moment in UT that will be computed. The chart file and its midpoint data file are written
together: when one cannot be written, neither is. <b>The lunar Node</b> is the mean Node (on
the Moon's mean orbit, with nutation) unless &ldquo;Lunar node&rdquo; says &ldquo;True
node&rdquo; (on its osculating orbit); the chart's third line names the one used, as in
<tt>Place 52.5200 N, 13.4050 E; mean Node</tt>. Dial &gt; Make ephemeris files... writes daily
positions, new and full moons and aspects for a range of dates, the aspects to the Node chosen
there; a daily positions file gives its years with two digits and so holds at most 100
years.</p>
<h3>Places, time zones and the chart library</h3>
<p>In New chart..., type two or three letters of a town in <b>Place</b> and choose it from the
list: latitude, longitude and time zone fill in (the atlas is GeoNames' towns, from Debian's
libgeonames). The zone is a time zone such as <tt>Europe/Berlin</tt>, whose offset at the
moment comes from the system's time zone data (<tt>/usr/share/zoneinfo</tt>) with its summer and
war times; a fixed offset (<tt>+05:30</tt>) or <tt>UT</tt> stays possible. A local time the
clocks skipped or repeated is asked about, never guessed. Before a zone had standard time the
local mean time of the place itself is taken, 4 minutes a degree of its longitude.</p>
<p>Charts made there are kept in the chart library, the folder <tt>charts/</tt> of the data
folder: a chart file and its midpoint data file each, named from the chart's name. Dial &gt;
Charts... lists them with a search field; from there a chart opens in a new dial, becomes the
active dial's transit or progressed chart or the formula window's natal chart, is renamed or
deleted (to the trash), and charts are imported from or exported to AAF files, the exchange
format of the field's programs. Recent files (in the Dial menu and a dial's File menu) opens the
last eight files again.</p>
<h3>Saving</h3>
<p>Every file the program writes (a scratch pad saved, a chart and its midpoint file, ephemeris
files) is written first to a temporary file in the same folder, which then replaces the file
whole: a full disk or any other failure leaves the old file as it was. A symbolic link stays a
link, and the file it points to is written. A file that also has another name through a
<b>hard link</b> is replaced under the name saved to only: the other name keeps the old
text.</p>
<p>The data folder of this run is <tt>%1</tt>. It is <tt>~/zeva</tt> unless ZEVA was started
with <tt>--data-dir DIR</tt>.</p>
)";

}  // namespace

// Runs right after createMenus in the constructor, so "&Help" is added behind "&Dial", "&Window"
// and "&View". mergeMenus later inserts a child's menus in front of "&Window", which is why this
// menu keeps its place at the right end whatever child is active. Both slots are connected
// directly, without the ui::guarded wrapper that createMenus puts around its handlers.
void TMainForm::createHelpMenu() {
    Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
    GuideItem = Help1->addAction(QStringLiteral("&Guide"));
    // HelpContents is the platform's standard help key, F1 on Linux and Windows. It is bound to
    // the action, so it works from the frame without the menu being opened.
    GuideItem->setShortcut(QKeySequence::HelpContents);
    // Qt sends a status tip as an event to the frame while the pointer is on the entry.
    // TMainForm::event catches it and writes the text to the yellow status line, so no further
    // connection is needed for the text to appear.
    GuideItem->setStatusTip(QStringLiteral("How the dial lists, the markers, the files"));
    connect(GuideItem, &QAction::triggered, this, &TMainForm::HelpGuideClick);
    AboutItem = Help1->addAction(QStringLiteral("About ZEVA"));
    AboutItem->setStatusTip(QStringLiteral("Version and licence"));
    connect(AboutItem, &QAction::triggered, this, &TMainForm::HelpAboutClick);
}

// The dialog is built at the first call and kept in guide_ for the rest of the run. It has no
// delete-on-close attribute, so closing it merely hides it, and the next call brings back the same
// window with its size and scroll position. Later changes to what the text is built from would
// therefore not show in a guide that has been opened once.
void TMainForm::HelpGuideClick() {
    if (!guide_) {
        // The frame is the parent, so it owns the dialog and deletes it when it goes itself. The
        // browser, the button box and the layout created below hang on the dialog in the same way,
        // and none of them needs a delete here.
        guide_ = new QDialog(this);
        guide_->setWindowTitle(QStringLiteral("ZEVA Guide"));
        auto* layout = new QVBoxLayout(guide_);
        auto* text = new QTextBrowser(guide_);
        // An outside link would not be handed to the desktop's browser. The guide holds no links
        // at present, so this matters only when one is added to the text.
        text->setOpenExternalLinks(false);
        // The guide has one place marker, %1, which arg() replaces with the data folder. A percent
        // sign followed by a digit anywhere else in kGuide would count as a marker too, so new
        // text must not contain one. The folder name is escaped because it lands inside HTML: a
        // folder /home/a&b goes in as /home/a&amp;b and is displayed as it is really called, where
        // a raw < could swallow the text after it.
        text->setHtml(QString::fromUtf8(kGuide).arg(
            QString::fromStdString(platform_.dataDir()).toHtmlEscaped()));
        layout->addWidget(text);
        // The standard Close button has the reject role, so its click arrives as rejected() and
        // not as accepted(). Connecting accepted() here would leave the button without effect.
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, guide_);
        connect(buttons, &QDialogButtonBox::rejected, guide_, &QDialog::close);
        layout->addWidget(buttons);
        // Applied at the first opening only. As the dialog is kept, a size the user has given it
        // is not overridden by later calls.
        guide_->resize(640, 600);
    }
    // show() does not block, so the guide can stay open beside the dials while the user works.
    // When it is open already show() changes nothing, and the two calls after it do the work of
    // fetching it from behind another window and giving it the keyboard.
    guide_->show();
    guide_->raise();
    guide_->activateWindow();
}

// Unlike the guide, the box is made anew for every choice and freed when it is closed. It has to
// be on the heap, because open() returns at once and the box outlives this function.
void TMainForm::HelpAboutClick() {
    // No standard icon is asked for, as the program's own picture is put in its place below. The
    // text starts with a tag, which is how Qt's automatic text format recognises it as rich text;
    // plain words in front could make the tags appear literally. ZEVA_VERSION must be a string
    // literal, since QStringLiteral accepts nothing else, and it is the same macro that main gives
    // to the application as its version.
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("About ZEVA"),
                                QStringLiteral(
                                    "<h3>ZEVA %1</h3>"
                                    "<p>Midpoints on harmonic dials and Witte's formulae.</p>"
                                    "<p>Free software under the GNU Affero General Public "
                                    "License, version 3 or later: you may use, study, share "
                                    "and change it; see the file LICENSE.</p>"
                                    "<p>Positions are computed with the Swiss Ephemeris.</p>"
                                    "<p>The atlas of towns is GeoNames data (geonames.org), "
                                    "licensed under Creative Commons Attribution 4.0; time "
                                    "zones come from the tz database through Howard Hinnant's "
                                    "date library.</p>")
                                    .arg(QStringLiteral(ZEVA_VERSION)),
                                QMessageBox::Close, this);
    // 64 by 64 is an upper bound for the picture: QIcon scales a larger one down but does not
    // enlarge a smaller one.
    box->setIconPixmap(programIcon().pixmap(64, 64));
    // Without this attribute every use of the command would leave one more hidden box among the
    // frame's children until the program ends.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() makes the box modal to the frame alone and returns immediately, with no nested event
    // loop as exec() would run. Nothing after this line may use the box's result, because the user
    // has not answered yet.
    box->open();
}
