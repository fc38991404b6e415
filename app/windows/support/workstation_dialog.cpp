#include "app/windows/support/workstation_dialog.h"

#include "app/windows/support/program_help.h"
#include "platform/event_guard.h"

#include <QKeyEvent>

TWorkstationDialog::TWorkstationDialog(QWidget* parent, int clientWidth, int clientHeight, int helpContext)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      FHelpContext(helpContext)
{
    setModal(true);
    setFixedSize(clientWidth, clientHeight);
}

void TWorkstationDialog::keyPressEvent(QKeyEvent* event)
{
    Guarded("dialog key", [&] {
        if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
            event->accept();
            ShowHelp(FHelpContext);
            return;
        }
        QDialog::keyPressEvent(event);
    });
}
