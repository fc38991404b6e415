/*
 * Edits one testee in a dialog and stores it through Main_DataModule while the dialog is still
 * open. The constructor builds the controls, fills the group list and then shows FUser. OkClick
 * makes a changed copy, has it stored and, after success, puts it into FUser and closes, so that
 * ShowDialog can pass it to the caller. The groups dialog runs through a replaceable function, and
 * FIsGroupsChanged records that it changed something, even if the testee is cancelled later.
 */
#include "app/windows/dialogs/add_tester_form.h"

#include "app/data/list_groups.h"
#include "app/data/main_data_module.h"
#include "app/windows/controls/up_down.h"
#include "app/windows/groups/group_form.h"
#include "app/windows/support/dialog_parts.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// These are the values stored in the record. Male belongs to combo box index 0 and Female to 1, an
// order that the constructor, ShowUser and OkClick must share.
const QString Male = QStringLiteral("М");
const QString Female = QStringLiteral("Ж");
constexpr int NameLength = 200; // the FIO column
constexpr int NewTesteeAge = 25;
constexpr int DesignAge = 20;

TGroupsDialogRunner& GroupsDialogRunner()
{
    static TGroupsDialogRunner runner = [](QWidget* parent) { return TGroup_Form::ShowDialog(parent); };
    return runner;
}

} // namespace

TGroupsDialogRunner SetGroupsDialogRunner(TGroupsDialogRunner runner)
{
    // The previous runner is handed back so that a caller can restore it.
    TGroupsDialogRunner previous = std::move(GroupsDialogRunner());
    GroupsDialogRunner() = std::move(runner);
    return previous;
}

bool TAddTester_Form::ShowDialog(TUser& user, QWidget* parent)
{
    TAddTester_Form form(user, parent);
    if (form.exec() == QDialog::Accepted) {
        user = form.User();
        return true;
    }
    // True here means that the groups have changed although the testee was not confirmed; user is
    // left as it was passed in.
    return form.IsGroupsChanged();
}

TAddTester_Form::TAddTester_Form(const TUser& user, QWidget* parent)
    : TWorkstationDialog(parent, 326, 220, 8),
      FUser(user),
      FIO_Edit(new QLineEdit(this)),
      Sex_ComboBox(new QComboBox(this)),
      Age_Edit(new QLineEdit(this)),
      UpDown1(new TUpDown(this)),
      Group_ComboBox(new QComboBox(this)),
      Groups_Button(NamedButton(this, QStringLiteral("Groups_Button"), QStringLiteral("...")))
{
    FIO_Edit->setObjectName(QStringLiteral("FIO_Edit"));
    LimitTextLength(FIO_Edit, NameLength);
    Sex_ComboBox->setObjectName(QStringLiteral("Sex_ComboBox"));
    Sex_ComboBox->addItems({QStringLiteral("Мужской"), QStringLiteral("Женский")});
    Age_Edit->setObjectName(QStringLiteral("Age_Edit"));
    Age_Edit->setMaxLength(2);
    Age_Edit->setAlignment(Qt::AlignRight);
    // Together with the length limit of 2 this leaves an empty text or 0 to 99 to be typed, so
    // toInt in OkClick has no signs, letters or overflow to deal with.
    Age_Edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Age_Edit));
    Age_Edit->setFixedWidth(48);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setFixedHeight(Age_Edit->sizeHint().height());
    UpDown1->SetRange(5, 99);
    // Attached before SetPosition so that the position is also written into the edit. The 20
    // remains the base for stepping when an existing testee has no age: the first step up then
    // gives 21.
    UpDown1->SetAssociate(Age_Edit);
    UpDown1->SetPosition(DesignAge);
    Group_ComboBox->setObjectName(QStringLiteral("Group_ComboBox"));
    Groups_Button->setToolTip(QStringLiteral("Управление группами"));
    Groups_Button->setMinimumWidth(0);
    Groups_Button->setFixedWidth(28);

    auto* age = new QHBoxLayout;
    age->setSpacing(0);
    age->addWidget(Age_Edit);
    age->addWidget(UpDown1);
    age->addStretch(1);
    auto* group = new QHBoxLayout;
    group->setSpacing(4);
    group->addWidget(Group_ComboBox, 1);
    group->addWidget(Groups_Button);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    fields->addWidget(BuddyLabel(this, QStringLiteral("Фамилия, имя, отчество:"), FIO_Edit), 0, 0, 1, 2);
    fields->addWidget(FIO_Edit, 1, 0, 1, 2);
    fields->addWidget(BuddyLabel(this, QStringLiteral("Пол:"), Sex_ComboBox), 2, 0);
    fields->addWidget(BuddyLabel(this, QStringLiteral("Возраст:"), Age_Edit), 2, 1);
    fields->addWidget(Sex_ComboBox, 3, 0);
    fields->addLayout(age, 3, 1);
    fields->addWidget(BuddyLabel(this, QStringLiteral("Группа:"), Group_ComboBox), 4, 0, 1, 2);
    fields->addLayout(group, 5, 0, 1, 2);
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 1);

    const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("OK_But"), QStringLiteral("OK"),
                                                     QStringLiteral("Cancel_But"), QStringLiteral("Отмена"));
    OK_But = buttons.Ok;
    Cancel_But = buttons.Cancel;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons.Row);

    connect(OK_But, &QPushButton::clicked, this, [this] { Guarded("testee dialog OK", [this] { OkClick(); }); });
    connect(Groups_Button, &QPushButton::clicked, this,
            [this] { Guarded("testee dialog groups", [this] { GroupsClick(); }); });

    // The groups must be in the combo box before ShowUser runs, because it looks up the testee's
    // group there by identifier.
    FillGroups();
    ShowUser();
}

void TAddTester_Form::FillGroups()
{
    TGroupItems items;
    {
        TListGroups groups;
        groups.GetListGroups(items);
    }
    Group_ComboBox->clear();
    for (const TGroupItem& item : items)
        Group_ComboBox->addItem(item.Text, item.Group_ID);
    // Adding to an empty combo box makes its first item current, which would show a group nobody
    // chose.
    Group_ComboBox->setCurrentIndex(-1);
}

void TAddTester_Form::SelectGroup(int groupId)
{
    // findData answers -1 for an identifier that is not in the list, so a vanished group shows as
    // no choice.
    Group_ComboBox->setCurrentIndex(groupId == -1 ? -1 : Group_ComboBox->findData(groupId));
}

void TAddTester_Form::ShowUser()
{
    // The constructor's addItems made the first sex current. After this reset a new testee, or one
    // whose stored sex matches neither value, starts blank.
    Sex_ComboBox->setCurrentIndex(-1);
    if (FUser.User_ID == -1) {
        setWindowTitle(QStringLiteral("Добавление нового тестируемого"));
        UpDown1->SetPosition(NewTesteeAge);
        return;
    }
    setWindowTitle(QStringLiteral("Корректировка данных тестируемого"));
    FIO_Edit->setText(FUser.Name);
    // A testee stored without an age keeps none: an age shown here would be stored on OK.
    Age_Edit->setText(FUser.Age == -1 ? QString() : QString::number(FUser.Age));
    if (FUser.Sex == Male)
        Sex_ComboBox->setCurrentIndex(0);
    else if (FUser.Sex == Female)
        Sex_ComboBox->setCurrentIndex(1);
    SelectGroup(FUser.Group_ID);
}

void TAddTester_Form::OkClick()
{
    if (FIO_Edit->text().trimmed().isEmpty()) {
        ShowMessageBox(QStringLiteral("Ошибка ввода данных"),
                       QStringLiteral("Не заполнено обязательное для заполнения поле \"Ф.И.О.\"! Повторите ввод."),
                       TMsgButtons::Ok, TMsgIcon::Information);
        FIO_Edit->setFocus();
        return;
    }
    // The changes go into a copy, so a failed store leaves FUser as it was, including the
    // identifier that tells a new testee from an existing one.
    TUser user = FUser;
    user.Name = FIO_Edit->text();
    user.Sex = Sex_ComboBox->currentIndex() == 0 ? Male : Sex_ComboBox->currentIndex() == 1 ? Female : QString();
    // An empty edit goes back to -1, the value that ShowUser displays as empty.
    user.Age = Age_Edit->text().isEmpty() ? -1 : Age_Edit->text().toInt();
    user.Group_ID = Group_ComboBox->currentIndex() < 0 ? -1 : Group_ComboBox->currentData().toInt();
    user.Group_Name = Group_ComboBox->currentIndex() < 0 ? QString() : Group_ComboBox->currentText();
    const bool isNew = user.User_ID == -1;
    const int result = Main_DataModule->UpdateUser(isNew ? TypeActionInsert : TypeActionUpdate, user);
    if (result == -1)
        return; // the data module has said why; what was typed stays for another try
    // For an insert the result is the new testee's identifier; after an update the testee keeps
    // the one it had.
    if (isNew)
        user.User_ID = result;
    FUser = user;
    accept();
}

void TAddTester_Form::GroupsClick()
{
    if (!GroupsDialogRunner()(this))
        return;
    FIsGroupsChanged = true;
    FillGroups();
    // FillGroups has cleared the choice, so the group held in FUser is selected again, or none if
    // it is no longer in the list.
    if (Group_ComboBox->count() > 0)
        SelectGroup(FUser.Group_ID);
}
