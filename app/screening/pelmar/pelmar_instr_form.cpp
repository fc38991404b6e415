/*
 * Shows the instruction in a modal dialog that the start button, Enter or the close box ends.
 */
#include "app/screening/pelmar/pelmar_instr_form.h"

#include "app/screening/common/instruction_view.h"
#include "app/screening/common/workstation_form.h"
#include "platform/event_guard.h"

#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// The widgets belong to their Qt parents, so the window deletes them and the pointers need no
// cleanup.
TPelmarInstr_Form::TPelmarInstr_Form(const QString& AppFolder, QWidget* parent) : QDialog(parent)
{
    SetupToolWindow(this, Caption, 503, 456);
    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 8, 489, 401);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Instruct_RichEdit = new TInstructionView(Panel1);
    Instruct_RichEdit->setGeometry(8, 8, 473, 329);
    RigthKey_Label = new QLabel(QStringLiteral("Перед началом работы Вам предлагается тренировочная программа.\n"
                                               "Если Вы готовы, нажмите на клавишу \"Enter\"."),
                                Panel1);
    RigthKey_Label->setGeometry(8, 344, 473, 49);
    RigthKey_Label->setAlignment(Qt::AlignCenter);
    RigthKey_Label->setWordWrap(true);
    QFont bold = RigthKey_Label->font();
    bold.setBold(true);
    RigthKey_Label->setFont(bold);
    BeginTest_But = new QPushButton(QStringLiteral("Начать тестирование"), this);
    BeginTest_But->setGeometry(167, 416, 169, 30);
    // As the default button it is also clicked by Enter when another widget of the window has left
    // that key to the dialog.
    BeginTest_But->setDefault(true);
    connect(BeginTest_But, &QPushButton::clicked, this,
            [this] { Guarded("TPelmarInstr_Form.BeginTest_ButClick", [this] { BeginTest_ButClick(); }); });
    BeginTest_But->setFocus(Qt::OtherFocusReason);
    Instruct_RichEdit->LoadInstruction(QDir(AppFolder).filePath(FileName));
}

void TPelmarInstr_Form::BeginTest_ButClick()
{
    accept();
}

// QDialog would reject on Esc, so the key is dropped before it gets there; every other key goes on
// to QDialog, which turns Enter into a click on the default button.
void TPelmarInstr_Form::keyPressEvent(QKeyEvent* event)
{
    Guarded("TPelmarInstr_Form.keyPressEvent", [&] {
        if (event->matches(QKeySequence::Cancel))
            return;
        QDialog::keyPressEvent(event);
    });
}

// Returns once the window is closed. The result of exec is not looked at, so the start button and
// the close box lead the caller on in the same way.
void ShowTestInstruction(const QString& AppFolder)
{
    TPelmarInstr_Form form(AppFolder);
    form.exec();
}
