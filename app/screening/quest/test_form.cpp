/*
 * Runs the questionnaire as a dialog that shows one statement at a time with six ratings.
 * ExecuteTestForm builds the form, calls InitTest to open the statements and then runs it modally.
 * Going forward writes the chosen rating to AnswersArray before the cursor moves, and
 * ShowStatement sets the controls from that array after each move. The last rating stores the
 * whole array and sets CorrectFinish, which decides in FormClose whether closing accepts the
 * dialog or first asks about breaking off.
 */
#include "app/screening/quest/test_form.h"

#include "app/data/main_data_module.h"
#include "app/screening/common/answers_keeper.h"
#include "app/screening/common/workstation_form.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStatusTipEvent>

namespace {

// The position in this list is the button's id and the stored rating is that id plus 1, so a new
// order would change the meaning of stored answers.
const char* const ItemTexts[6] = {
    "&1 - Совершенно Не Важная (не является  причиной для того, чтобы не убивать себя)",
    "&2 - Весьма Незначительная",
    "&3 - Незначительная",
    "&4 - Важная",
    "&5 - Весьма Важная",
    "&6 - Чрезвычайно Важная (как причина для того, чтобы не убивать себя)",
};

QAction* MakeAction(QWidget* owner, const QString& caption, const QString& hint, QList<QKeySequence> keys)
{
    auto* action = new QAction(caption, owner);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // The shortcuts work only once the action belongs to a widget; with the window context they
    // then act whichever control of the window has the focus.
    owner->addAction(action);
    return action;
}

// A button that runs an action and follows its enabled state, with a caption of its own.
QPushButton* MakeActionButton(QWidget* parent, QAction* action, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    // An auto-default button that has the focus would react to Enter itself, a key that belongs to
    // the next-question action here.
    button->setAutoDefault(false);
    button->setToolTip(action->toolTip());
    button->setStatusTip(action->statusTip());
    // enabledChanged reports later changes only, so the state at this moment is copied by hand.
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
    return button;
}

} // namespace

TTest_Form::TTest_Form(const TUser& AUser, const TQuestRunContext& context, QWidget* parent)
    : QDialog(parent), User(AUser), FContext(context)
{
    SetupToolWindow(this, Caption, 599, 376);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(8, 4, 585, 306);
    NumStatement_Label = new QLabel(QStringLiteral("Утверждение №1 из 48:"), GroupBox1);
    NumStatement_Label->setGeometry(16, 16, 553, 14);
    QFont bold = WorkstationFont();
    bold.setBold(true);
    NumStatement_Label->setFont(bold);
    Statement_Text = new QLabel(GroupBox1);
    Statement_Text->setGeometry(16, 32, 553, 57);
    Statement_Text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Statement_Text->setFont(ArialFont(15, true));
    Statement_Text->setWordWrap(true);
    Statement_Text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Statement_Text->setMargin(4);
    QPalette black = Statement_Text->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Statement_Text->setPalette(black);
    Bevel1 = new QFrame(GroupBox1);
    Bevel1->setGeometry(16, 104, 553, 2);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Selection_RG = new QGroupBox(QStringLiteral("Ваш выбор: "), GroupBox1);
    Selection_RG->setGeometry(16, 120, 553, 169);
    Selection_Group = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        Selection_Items[i] = new QRadioButton(QString::fromUtf8(ItemTexts[i]), Selection_RG);
        Selection_Items[i]->setGeometry(12, 20 + i * 24, 533, 20);
        // With the index as id, checkedId() gives 0 to 5, or -1 while nothing is chosen.
        Selection_Group->addButton(Selection_Items[i], i);
    }
    // Changing the rating toggles two buttons, the old one off and the new one on; only the second
    // is handled. The signal also comes when SelectIndex checks a button from code.
    connect(Selection_Group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            Guarded("TTest_Form.Selection_RGClick", [this] { Selection_RGClick(); });
    });

    OpenInstruct_Action = MakeAction(this, QStringLiteral("Инструкция"),
                                     QStringLiteral("Открыть инструкцию по проведению тестирования"),
                                     {QKeySequence(Qt::Key_F1)});
    PrevQuestion_Action = MakeAction(this, QStringLiteral("Назад"),
                                     QStringLiteral("Вернуться назад к предыдущему вопросу"),
                                     {QKeySequence(Qt::Key_Escape)});
    PrevQuestion_Action->setEnabled(false);
    NextQuestion_Action = MakeAction(this, QStringLiteral("Далее"), QStringLiteral("Перейти на следующий вопрос"),
                                     {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(OpenInstruct_Action, &QAction::triggered, this,
            [this] { Guarded("TTest_Form.OpenInstruct", [this] { OpenInstruct_ActionExecute(); }); });
    connect(PrevQuestion_Action, &QAction::triggered, this,
            [this] { Guarded("TTest_Form.Back", [this] { Back_ButClick(); }); });
    connect(NextQuestion_Action, &QAction::triggered, this,
            [this] { Guarded("TTest_Form.NextQuestion", [this] { NextQuestion_ActionExecute(); }); });

    BitBtn1 = MakeActionButton(this, OpenInstruct_Action, QStringLiteral("Инструкция..."), QRect(8, 320, 121, 30));
    BitBtn2 = MakeActionButton(this, PrevQuestion_Action, QStringLiteral("Назад (Esc)"), QRect(136, 320, 121, 30));
    BitBtn3 = MakeActionButton(this, NextQuestion_Action, QStringLiteral("Далее (Enter)"), QRect(264, 320, 121, 30));

    Test_StatusBar = new QStatusBar(this);
    Test_StatusBar->setSizeGripEnabled(false);
    Test_StatusBar->setGeometry(0, 357, 599, 19);
}

TTest_Form::~TTest_Form()
{
    // Destroying the cursor closes the statements query, here before the form's members and child
    // widgets go.
    Questions.reset();
}

// Zero marks a statement without an answer. The query is opened here and not in the constructor;
// when the content is not complete, TQuestions throws and ExecuteTestForm ends before the window
// is shown.
void TTest_Form::InitTest()
{
    AnswersArray.fill(0);
    CorrectFinish = false;
    Questions = std::make_unique<TQuestions>(FContext.DataModule->Statements_IBQuery);
    ShowStatement();
}

int TTest_Form::SelectedIndex() const
{
    return Selection_Group->checkedId();
}

// An index outside 0 to 5, such as the -1 of an unanswered statement, clears the choice.
void TTest_Form::SelectIndex(int index)
{
    if (index >= 0 && index < 6) {
        Selection_Items[index]->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = Selection_Group->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for this one change.
        Selection_Group->setExclusive(false);
        checked->setChecked(false);
        Selection_Group->setExclusive(true);
    }
}

void TTest_Form::ShowStatement()
{
    const int answer = AnswersArray[Questions->Number - 1];
    SelectIndex(answer - 1);
    // Comes after SelectIndex, whose toggle signal may have enabled the action already; the stored
    // answer has the final say. A stored 4 checks the button with index 3 and enables the action,
    // a stored 0 does neither.
    NextQuestion_Action->setEnabled(answer >= 1);
    Statement_Text->setText(Questions->Text);
    NumStatement_Label->setText(QString("Утверждение №%1 из %2").arg(Questions->Number).arg(Questions->Count));
}

void TTest_Form::Selection_RGClick()
{
    // Once the test is finished the action stays disabled, so a click cannot start storing the
    // answers again.
    if (SelectedIndex() >= 0 && !CorrectFinish)
        NextQuestion_Action->setEnabled(true);
}

void TTest_Form::NextQuestion_ActionExecute()
{
    if (!Questions || SelectedIndex() < 0)
        return;
    // Written before the cursor moves, because Number names the slot: the third button at
    // statement 5 puts 3 into element 4.
    AnswersArray[Questions->Number - 1] = SelectedIndex() + 1;
    if (Questions->IsLast) {
        NextQuestion_Action->setEnabled(false);
        // Set before close(), since FormClose would otherwise ask whether to break off the test.
        CorrectFinish = true;
        // Stored before the message: a program ended while it shows loses nothing.
        SaveTestData();
        ShowMessageBox(QStringLiteral("Информация"), QStringLiteral("Тестирование закончено!"), TMsgButtons::Ok,
                       TMsgIcon::Information);
        close();
        return;
    }
    Questions->Next();
    ShowStatement();
    PrevQuestion_Action->setEnabled(true);
}

// Moves back without writing to the array, so a rating chosen but not confirmed with the
// next-question action is dropped. The earlier statement appears with the rating stored for it.
void TTest_Form::Back_ButClick()
{
    if (!Questions || !Questions->Prev())
        return;
    ShowStatement();
    if (Questions->IsFirst)
        PrevQuestion_Action->setEnabled(false);
}

void TTest_Form::OpenInstruct_ActionExecute()
{
    // The callback is optional; without one the action does nothing.
    if (FContext.ShowInstruction)
        FContext.ShowInstruction(QStringLiteral("Продолжить тестирование"));
}

// Leaves the dialog open when the answer is No: closeEvent has already refused the close, and only
// done() ends the modal loop.
void TTest_Form::FormClose()
{
    if (CorrectFinish) {
        done(QDialog::Accepted);
        return;
    }
    if (ShowMessageBox(QStringLiteral("Подтверждение окончания тестирования"),
                       QStringLiteral("Тестирование еще не завершено. Прервать тестирование и не сохранять "
                                      "результаты тестирования?"),
                       TMsgButtons::YesNo, TMsgIcon::Question, TMsgResult::Yes) == TMsgResult::Yes)
        done(QDialog::Rejected);
}

// Joins the ratings into one string, a digit per statement in the order shown: 4, 6, 1 begins
// "461". No zero gets in, as the last statement is reached only by rating each one before it.
void TTest_Form::SaveTestData()
{
    QString data;
    for (int answer : AnswersArray)
        data += QString::number(answer);
    // Date and answers are put into User first, because both the database update and the call that
    // may keep the answers are given that record.
    User.DateTest = QDateTime::currentDateTime();
    User.TestData = data;
    StoreOrKeepAnswers([this] { return FContext.DataModule->UpdateTestData(User); }, FContext.DataFolder,
                       TKeptTest::Quest, User);
}

// QDialog's version would end the dialog at once. Going through close() brings up the question in
// FormClose, and closeEvent does not call its base, which would lead back here.
void TTest_Form::reject()
{
    Guarded("TTest_Form.reject", [this] { close(); });
}

// A plain dialog has no handling of its own for status tips, so the hints of actions and buttons
// are sent to the status bar here. Returning true ends the event at this window.
bool TTest_Form::event(QEvent* event)
{
    if (event->type() != QEvent::StatusTip)
        return QDialog::event(event);
    Guarded("TTest_Form.StatusTip",
            [&] { Test_StatusBar->showMessage(static_cast<QStatusTipEvent*>(event)->tip()); });
    return true;
}

void TTest_Form::closeEvent(QCloseEvent* event)
{
    // Refused first, so the window stays open unless FormClose calls done(), even if FormClose
    // throws.
    event->ignore();
    Guarded("TTest_Form.FormClose", [this] { FormClose(); });
}

// Receives keys that no enabled shortcut has taken. Esc and Enter are stopped here because QDialog
// would reject on the one and press a default button on the other.
void TTest_Form::keyPressEvent(QKeyEvent* event)
{
    Guarded("TTest_Form.keyPressEvent", [&] {
        const int key = event->key();
        // The digit of a rating picks it, as its accelerator does.
        if (key >= Qt::Key_1 && key <= Qt::Key_6 && event->modifiers() == Qt::NoModifier) {
            // The digit key codes are consecutive, so Key_4 gives index 3. Checking the button
            // raises the group's signal, which enables the next-question action as a mouse click
            // does.
            Selection_Items[key - Qt::Key_1]->setChecked(true);
            return;
        }
        // Enter and Esc belong to the actions; while those are disabled the keys do nothing.
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
            return;
        QDialog::keyPressEvent(event);
    });
}

// True only after the last statement has been rated; breaking off the test gives false.
bool ExecuteTestForm(const TUser& AUser, const TQuestRunContext& context)
{
    TTest_Form form(AUser, context);
    form.InitTest();
    return form.exec() == QDialog::Accepted;
}
