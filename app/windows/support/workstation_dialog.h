// The frame of the workstation's dialogs: fixed client size, title with a close icon only, F1 help.
#pragma once

#include <QDialog>

class QKeyEvent;

class TWorkstationDialog : public QDialog
{
public:
    // A modal dialog of that client size, centred over its parent (or the screen).
    TWorkstationDialog(QWidget* parent, int clientWidth, int clientHeight, int helpContext = 0);

    // The topic F1 asks the help file for (0: the file's start).
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int FHelpContext;
};
