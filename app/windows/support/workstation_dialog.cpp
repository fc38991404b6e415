/*
 * Sets up a modal, fixed-size dialog and stores its help context on the widget itself, where the
 * F1 handling can find it.
 */
#include "app/windows/support/workstation_dialog.h"

#include "platform/application_help.h"

// CustomizeWindowHint switches off the default title bar buttons, so only those listed here
// appear.
TWorkstationDialog::TWorkstationDialog(QWidget* parent, int clientWidth, int clientHeight, int helpContext)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setModal(true);
    setFixedSize(clientWidth, clientHeight);
    SetControlHelpContext(this, helpContext);
    InstallHelpKey(this);
}

int TWorkstationDialog::HelpContext() const
{
    return ControlHelpContext(this);
}

void TWorkstationDialog::SetHelpContext(int value)
{
    SetControlHelpContext(this, value);
}
