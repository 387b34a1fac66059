// The dial window's natal chart: the chart file its midpoints come from, shown under "Loaded
// Files", for the charts computed from it; and the transit chart loaded from a file named by
// the program, with the steps of "&Open" for a chart file.
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "dial/dial_window.h"
#include "ui/load_progress.h"

void TMDIChild::buildNatalChartRow() {
    auto* loaded = qobject_cast<QGridLayout*>(GroupBox1->layout());
    Label13 = new QLabel(QStringLiteral("Natal chart"), GroupBox1);
    Edit6 = new QLineEdit(GroupBox1);
    Edit6->setReadOnly(true);
    Edit6->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Edit6->setPlaceholderText(QStringLiteral("none known: asked for when needed"));
    const int row = loaded->rowCount();
    loaded->addWidget(Label13, row, 0, 1, 2);
    loaded->addWidget(Edit6, row + 1, 0, 1, 2);
}

void TMDIChild::setNatalChartFile(const std::string& name) {
    natalChart_ = name;
    Edit6->setText(ui::showText(name));
    Edit6->setToolTip(ui::showText(name));
}

void TMDIChild::loadTransitChart(const std::string& name) {
    ui::loadAnewWithProgress(this, state_.TChart, name);
    appendPad("Transit file is : " + name);
    state_.trFile = name;
    Label6->setText(ui::showText(name));
    state_.ChFileSelected = true;
}
