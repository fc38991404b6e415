/*
 * Shows how far an export has come while the exporting code keeps running on the same thread. The
 * exporter calls Step repeatedly, which repaints and processes events at a limited rate, and then
 * Finish. FFinished keeps the window open until then: both Escape and a close request are refused
 * while it is false.
 */
#include "app/windows/dialogs/export_progress_form.h"

#include "platform/event_guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qint64 EventIntervalMs = 50;

} // namespace

TExportProgress_Form::TExportProgress_Form(const QString& Caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(Caption);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(360, 90);
    Count_Label = new QLabel(this);
    Count_Label->setObjectName(QStringLiteral("Count_Label"));
    Progress_Bar = new QProgressBar(this);
    Progress_Bar->setObjectName(QStringLiteral("Progress_Bar"));
    Progress_Bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Count_Label);
    layout->addWidget(Progress_Bar);
    layout->addStretch(1);
}

void TExportProgress_Form::Step(int Done, int Count)
{
    // With a Count of 200, steps 0 and 200 are always drawn, but step 57 only if 50 ms have passed
    // since the last drawing.
    const bool edge = Done == 0 || Done >= Count;
    if (!edge && FSinceEvents.isValid() && FSinceEvents.elapsed() < EventIntervalMs)
        return;
    Count_Label->setText(QString("Записано тестируемых: %1 из %2").arg(Done).arg(Count));
    // A range of 0 to 0 would turn the bar into a busy indicator; an empty export gets 0 to 1 with
    // value 1, a full bar.
    Progress_Bar->setRange(0, std::max(Count, 1));
    Progress_Bar->setValue(Count > 0 ? Done : 1);
    if (!isVisible())
        show();
    QApplication::processEvents();
    // Restarted after the events are processed, so their own duration does not use up the
    // interval.
    FSinceEvents.start();
}

void TExportProgress_Form::Finish()
{
    // Must be set before close, because closeEvent refuses the request otherwise.
    FFinished = true;
    close();
}

void TExportProgress_Form::reject()
{
    // Escape does not end the export.
    Guarded("TExportProgress_Form.reject", [this] {
        if (FFinished)
            QDialog::reject();
    });
}

void TExportProgress_Form::closeEvent(QCloseEvent* event)
{
    Guarded("TExportProgress_Form.closeEvent", [&] { event->setAccepted(FFinished); });
}
