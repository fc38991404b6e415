// The window shown while a collection is exported: how many testees are written so far.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QCloseEvent;
class QLabel;
class QProgressBar;

// Application-modal while it is shown, so that no input reaches another window of the program
// (none is queued to run afterwards either); it cannot be closed by the user: the export ends it.
class TExportProgress_Form : public QDialog
{
public:
    explicit TExportProgress_Form(const QString& Caption, QWidget* parent = nullptr);

    // Shows "Записано тестируемых: Done из Count" and lets the windows paint and the waiting
    // input be taken (and dropped by the modal window) on the first and last step and then
    // every 50 ms, so that the steps cost next to nothing.
    void Step(int Done, int Count);
    // Closes the window.
    void Finish();

    QLabel* Count_Label = nullptr;
    QProgressBar* Progress_Bar = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QElapsedTimer FSinceEvents;
    bool FFinished = false;
};
