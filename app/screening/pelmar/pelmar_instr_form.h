// The timed test's instruction window: the program folder's "PelmarInstr.rtf", the note on the training run, the start button.
#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class TInstructionView;

class TPelmarInstr_Form : public QDialog
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Инструкция");
    static inline const QString FileName = QStringLiteral("PelmarInstr.rtf");

    // The window with AppFolder's instruction file in its text box (empty when the file is
    // missing or cannot be read); the start button has the focus.
    explicit TPelmarInstr_Form(const QString& AppFolder, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    TInstructionView* Instruct_RichEdit = nullptr;
    QLabel* RigthKey_Label = nullptr;
    QPushButton* BeginTest_But = nullptr;

protected:
    // Esc does nothing here: the button, Enter or the close box close the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BeginTest_ButClick();
};

// Shows the timed test's instruction of the program folder AppFolder modally.
void ShowTestInstruction(const QString& AppFolder);
