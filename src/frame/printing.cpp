// Printing the text of the active child window: a dial's scratch pad under a heading that
// names its data file, transit file and harmonic, or a keyword window's themes.
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "dial/dial_window.h"
#include "frame/main_form.h"
#include "keywords/keyword_window.h"
#include "ui/memo.h"

namespace {

const QString kMargin(21, QLatin1Char(' '));

void writeEmptyLines(ui::PrintJob& job, int count) {
    for (int i = 0; i < count; ++i) job.writeLine(QString());
}

}  // namespace

void TMainForm::Print1Click() {
    std::unique_ptr<ui::PrintJob> job = platform_.print();
    if (!job) return;
    if (TMDIChild* dial = activeDial()) {
        writeEmptyLines(*job, 5);
        job->writeLine(kMargin + QStringLiteral("Data File : ") + dial->Label2->text() +
                       QStringLiteral("         Transit File : ") + dial->Label6->text() +
                       QStringLiteral("       Harmonic : ") +
                       QString::number(dial->SpinEdit1->value()));
        job->setFont(TMDIChild::padFont());
        ui::forEachMemoLine(*dial->Memo1, [&](const QString& line) { job->writeLine(kMargin + line); });
        job->finish();
    } else if (Tkw* keywords = activeKeywordWindow()) {
        writeEmptyLines(*job, 5);
        job->setFont(keywords->Memo1->font());
        for (const QString& line : ui::memoLines(*keywords->Memo1)) job->writeLine(kMargin + line);
        job->finish();
    }
    // Any other window prints nothing; the job is dropped unsent.
}
