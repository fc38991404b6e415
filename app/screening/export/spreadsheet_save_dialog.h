// The dialog that asks where to keep an exported spreadsheet that no program on the computer opens.
#pragma once

#include <QString>

class QWidget;

inline const QString SpreadsheetSaveCaption =
    QStringLiteral("Программа электронных таблиц не найдена: сохранить документ");
inline const QString SpreadsheetSaveFilter = QStringLiteral("Электронная таблица OpenDocument (*.ods)");

// Asks for a file to save a spreadsheet in, starting at SuggestedPath (a folder and a name);
// answers the chosen file, with the ".ods" extension when it was given none, or an empty
// string when the user cancelled. The dialog asks before a file is replaced.
QString AskSpreadsheetSavePath(const QString& SuggestedPath, QWidget* parent = nullptr);
