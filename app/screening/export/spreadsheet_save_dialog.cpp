/*
 * Runs a modal save dialog that starts at the suggested path and reduces its outcome to one path
 * or an empty string.
 */
#include "app/screening/export/spreadsheet_save_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

QString AskSpreadsheetSavePath(const QString& SuggestedPath, QWidget* parent)
{
    const QFileInfo suggested(SuggestedPath);
    QFileDialog dialog(parent, SpreadsheetSaveCaption, suggested.absolutePath());
    dialog.setObjectName(QStringLiteral("SpreadsheetSave_Dialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(SpreadsheetSaveFilter);
    // A name typed without an extension gets this one, so "Report" comes back as "Report.ods".
    dialog.setDefaultSuffix(QStringLiteral("ods"));
    dialog.selectFile(suggested.fileName());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}
