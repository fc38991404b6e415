// Small building blocks shared by the dialogs: named labels, edits and the row of closing buttons.
#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// A button with an object name; the default button of its dialog when asked.
QPushButton* NamedButton(QWidget* parent, const QString& name, const QString& text, bool isDefault = false);

// The closing buttons at the right of a row: the default button (confirming is left to the
// caller) and, unless cancelName is empty, a button that rejects the dialog.
struct TDialogButtons
{
    QBoxLayout* Row = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};
TDialogButtons MakeDialogButtons(QDialog* dialog, const QString& okName, const QString& okText,
                                 const QString& cancelName = {}, const QString& cancelText = {});

// A label whose mnemonic leads to buddy.
QLabel* BuddyLabel(QWidget* parent, const QString& text, QWidget* buddy);

// Makes edit take at most maxLength characters (the size of its column) and say so, with a beep
// and a tip under the field, whenever it leaves out what would go beyond that.
void LimitTextLength(QLineEdit* edit, int maxLength);
