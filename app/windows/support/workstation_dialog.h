// The frame of the workstation's dialogs: fixed client size, title with a close icon only, F1 help.
#pragma once

#include <QDialog>

class TWorkstationDialog : public QDialog
{
public:
    // A modal dialog of that client size, centred over its parent (or the screen), whose F1
    // shows the help topic of helpContext (0: the contents).
    TWorkstationDialog(QWidget* parent, int clientWidth, int clientHeight, int helpContext = 0);

    // The help context of the dialog.
    int HelpContext() const;
    void SetHelpContext(int value);
};
