/*
 * Shows the instruction text in a modal window with one button and reports how the window was
 * closed. A click, Enter and Esc all arrive at BeginTesting_ButClick, which accepts the dialog,
 * while the close box keeps QDialog's own rejection. The button and key handlers run their work
 * inside Guarded.
 */
#include "app/screening/quest/instr_form.h"

#include "app/screening/common/instruction_view.h"
#include "app/screening/common/workstation_form.h"
#include "platform/event_guard.h"

#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

int TInstr_Form::Execute(const QString& ACaption, const QString& AppFolder)
{
    TInstr_Form form(AppFolder);
    form.BeginTesting_But->setText(ACaption);
    return form.exec();
}

TInstr_Form::TInstr_Form(const QString& AppFolder, QWidget* parent) : QDialog(parent)
{
    SetupToolWindow(this, Caption, 547, 492);
    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 8, 533, 441);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Instr_RichEdit = new TInstructionView(Panel1);
    Instr_RichEdit->setGeometry(10, 10, 511, 421);
    BeginTesting_But = new QPushButton(this);
    BeginTesting_But->setGeometry(189, 456, 169, 27);
    BeginTesting_But->setDefault(true);
    connect(BeginTesting_But, &QPushButton::clicked, this,
            [this] { Guarded("TInstr_Form.BeginTesting_ButClick", [this] { BeginTesting_ButClick(); }); });
    // The text has the focus, as the first control: Enter and Esc still reach the button.
    Instr_RichEdit->setFocus(Qt::OtherFocusReason);
    Instr_RichEdit->LoadInstruction(QDir(AppFolder).filePath(FileName));
}

void TInstr_Form::BeginTesting_ButClick()
{
    accept();
}

void TInstr_Form::keyPressEvent(QKeyEvent* event)
{
    Guarded("TInstr_Form.keyPressEvent", [&] {
        // Taken before QDialog sees the key, because its own handling of Esc would reject the
        // dialog. Going through click() keeps a single path for accepting, the button's connected
        // handler.
        if (event->matches(QKeySequence::Cancel)) {
            BeginTesting_But->click();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}
