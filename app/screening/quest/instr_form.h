// The questionnaire's instruction window: the program folder's "Instr.rtf" and the button that starts or resumes the test.
#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QKeyEvent;
class QPushButton;
class TInstructionView;

class TInstr_Form : public QDialog
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Инструкция");
    static inline const QString FileName = QStringLiteral("Instr.rtf");

    // Shows the instruction of the program folder AppFolder modally, the start button captioned
    // ACaption. Accepted when the button, Enter or Esc closed it; Rejected for the close box.
    static int Execute(const QString& ACaption, const QString& AppFolder);

    // The window with AppFolder's instruction file in its text box (empty when the file is
    // missing or cannot be read), which has the focus.
    explicit TInstr_Form(const QString& AppFolder, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    TInstructionView* Instr_RichEdit = nullptr;
    // The default and the cancel button at once.
    QPushButton* BeginTesting_But = nullptr;

protected:
    // Esc gives the button, as Enter does: only the close box cancels.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BeginTesting_ButClick();
};
