/*
 * Edits the program settings on three tabs and lets the user change the psychologist password. The
 * form works directly on the caller's settings object: ShowSettings copies its values into the
 * controls, ApplySettings copies them back, and WriteSettings saves them to the file. On OK,
 * OkClick applies the values and Execute writes the file after the dialog has closed. A password
 * change takes its own path, is saved at once and is not undone by Cancel; pending colour changes
 * have to be saved before it starts.
 */
#include "app/windows/dialogs/options_form.h"

#include "app/core/app_security.h"
#include "app/core/app_settings.h"
#include "app/core/workstation_error.h"
#include "app/data/main_data_module.h"
#include "app/windows/dialogs/change_password_form.h"
#include "app/windows/support/dialog_parts.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"
#include "util/colour/ut_color_button.h"
#include "util/password_cipher.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Only the colour the button is created with; ShowSettings replaces it with the stored one before
// the dialog is shown.
constexpr TColor FirstColorDesign = 0x00C4FFFF;

TUtColorButton* ColorButton(QWidget* parent, const QString& name, TColor color)
{
    auto* button = new TUtColorButton(parent);
    button->setObjectName(name);
    button->SetOtherCaption(QStringLiteral("&Другой..."));
    button->SetColor(color);
    button->setFixedSize(73, 23);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Offers a default colour among the colour dialog's custom colours, in the first free place.
void AddCustomColor(TUtColorButton& button, TColor color)
{
    QStringList colors = button.CustomColors();
    // A full list is left as it is, so colours already there are never pushed out.
    if (colors.size() >= CustomColorCount)
        return;
    // The mask drops the top byte, leaving at most six hex digits.
    const TColor rgb = ColorToRGB(color) & 0xFFFFFF;
    // The letter follows from the number of entries: with two present, the new one is named
    // ColorC. The value is padded to six digits, so 0xFF is written as 0000FF.
    colors.append(QStringLiteral("Color%1=%2").arg(QChar(static_cast<char16_t>(u'A' + colors.size())),
                                                   QString::number(rgb, 16).rightJustified(6, u'0').toUpper()));
    button.SetCustomColors(colors);
}

// The tab widget owns the page; callers only put a layout on it.
QWidget* Page(QTabWidget* pages, const QString& title)
{
    auto* page = new QWidget(pages);
    pages->addTab(page, title);
    return page;
}

} // namespace

bool TOptions_Form::Execute(TAppSettings& settings, TAppSecurity* appSecurity, QWidget* parent)
{
    TOptions_Form form(settings, appSecurity, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    // OkClick has already put the values into the settings object, so only the file remains to be
    // written. A failed write is reported, but the answer is still true because the new values are
    // in effect.
    form.WriteSettings();
    return true;
}

TOptions_Form::TOptions_Form(TAppSettings& settings, TAppSecurity* appSecurity, QWidget* parent)
    : TWorkstationDialog(parent, 362, 369, 10),
      ProgramOptions(settings),
      FAppSecurity(appSecurity),
      Options_PageControl(new QTabWidget(this)),
      FirstColor_Edit(ColorButton(this, QStringLiteral("FirstColor_Edit"), FirstColorDesign)),
      SecondColor_Edit(ColorButton(this, QStringLiteral("SecondColor_Edit"), clWhite)),
      ChangePsyPassword_But(NamedButton(this, QStringLiteral("ChangePsyPassword_But"), QStringLiteral("Изменить..."))),
      IsShowDetailResult_CheckBox(new QCheckBox(QStringLiteral("Всегда отображать подробное заключение"), this))
{
    setWindowTitle(QStringLiteral("Настройка"));
    Options_PageControl->setObjectName(QStringLiteral("Options_PageControl"));
    SecondColor_Edit->SetOptions({TColorDialogOption::cdFullOpen, TColorDialogOption::cdSolidColor,
                                  TColorDialogOption::cdAnyColor});
    IsShowDetailResult_CheckBox->setObjectName(QStringLiteral("IsShowDetailResult_CheckBox"));

    // Created without a parent; adding it to the page's layout below gives it one.
    auto* colours = new QGroupBox(QStringLiteral("Цвет строк таблицы "));
    auto* colourGrid = new QGridLayout(colours);
    colourGrid->setContentsMargins(16, 14, 16, 14);
    colourGrid->setVerticalSpacing(12);
    colourGrid->addWidget(BuddyLabel(colours, QStringLiteral("Нечетные строки:"), FirstColor_Edit), 0, 0);
    colourGrid->addWidget(FirstColor_Edit, 0, 1);
    colourGrid->addWidget(BuddyLabel(colours, QStringLiteral("Четные строки:"), SecondColor_Edit), 1, 0);
    colourGrid->addWidget(SecondColor_Edit, 1, 1);
    colourGrid->setColumnStretch(2, 1);
    auto* interfacePage = new QVBoxLayout(Page(Options_PageControl, QStringLiteral("Интерфейс")));
    interfacePage->addWidget(colours);
    interfacePage->addStretch(1);

    auto* securityPage = new QHBoxLayout;
    securityPage->addWidget(new QLabel(QStringLiteral("Пароль психолога:")));
    securityPage->addWidget(ChangePsyPassword_But);
    securityPage->addStretch(1);
    auto* security = new QVBoxLayout(Page(Options_PageControl, QStringLiteral("Безопасность")));
    security->setContentsMargins(16, 16, 16, 16);
    security->addLayout(securityPage);
    security->addStretch(1);

    auto* results = new QVBoxLayout(Page(Options_PageControl, QStringLiteral("Результаты")));
    results->setContentsMargins(16, 16, 16, 16);
    results->addWidget(IsShowDetailResult_CheckBox);
    results->addStretch(1);

    const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("OK_But"), QStringLiteral("OK"),
                                                     QStringLiteral("Cancel_But"), QStringLiteral("Отмена"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Options_PageControl, 1);
    layout->addLayout(buttons.Row);

    // Shared by both colour buttons. The flag decides whether ChangePasswordClick asks to save
    // first.
    const auto changed = [this](QObject*) { FIsSettingsChanged = true; };
    FirstColor_Edit->OnChange = changed;
    SecondColor_Edit->OnChange = changed;
    connect(buttons.Ok, &QPushButton::clicked, this, [this] { Guarded("settings OK", [this] { OkClick(); }); });
    connect(ChangePsyPassword_But, &QPushButton::clicked, this,
            [this] { Guarded("settings password", [this] { ChangePasswordClick(); }); });

    // Comes last, as it needs the finished controls and resets the change flag that the handlers
    // above may set.
    ShowSettings();
}

void TOptions_Form::ShowSettings()
{
    FirstColor_Edit->SetColor(ProgramOptions.FirstLineColor());
    AddCustomColor(*FirstColor_Edit, TAppSettings::DefaultFirstLineColor);
    SecondColor_Edit->SetColor(ProgramOptions.SecondLineColor());
    AddCustomColor(*SecondColor_Edit, TAppSettings::DefaultSecondLineColor);
    IsShowDetailResult_CheckBox->setChecked(ProgramOptions.IsShowDetailResult());
    // Cleared after the colours are set, so that filling the controls does not count as a change
    // by the user.
    FIsSettingsChanged = false;
    Options_PageControl->setCurrentIndex(0);
}

void TOptions_Form::ApplySettings()
{
    // Changes the object in memory only; the file is written separately by WriteSettings.
    ProgramOptions.SetFirstLineColor(FirstColor_Edit->Color());
    ProgramOptions.SetSecondLineColor(SecondColor_Edit->Color());
    ProgramOptions.SetIsShowDetailResult(IsShowDetailResult_CheckBox->isChecked());
}

void TOptions_Form::WriteSettings()
{
    // Nothing is rolled back on failure: the settings object keeps the new values for this run.
    if (!ProgramOptions.Write())
        ShowMessageBox(ErrorCaption,
                       QStringLiteral("Не удалось записать настройки в файл %1! Они действуют до выхода из программы.")
                           .arg(QDir::toNativeSeparators(ProgramOptions.IniFileName())),
                       TMsgButtons::Ok, TMsgIcon::Error);
}

void TOptions_Form::OkClick()
{
    // Applied before accept, because Execute writes the file as soon as exec returns Accepted.
    ApplySettings();
    accept();
}

void TOptions_Form::ChangePasswordClick()
{
    // Changed colours must be saved before the password dialog opens. Answering No gives up the
    // password change and leaves the edited colours in the dialog, still unsaved.
    if (FIsSettingsChanged) {
        if (ShowMessageBox(QStringLiteral("Подтверждение сохранения"),
                           QStringLiteral("Настройки программы были изменены. Сохранить изменения?"),
                           TMsgButtons::YesNo, TMsgIcon::Question, TMsgResult::Yes)
            == TMsgResult::No)
            return;
        // Takes the check box along with the colours. From here on, cancelling the settings dialog
        // no longer takes these values back.
        ApplySettings();
        WriteSettings();
        // Lets another password change go ahead without the question until a colour is changed
        // again.
        FIsSettingsChanged = false;
    }
    QString password;
    if (!ExecuteChangePassword(password, this))
        return;
    // The new password is tried and saved on a separate object, so the running program's
    // FAppSecurity keeps the old one if either step fails.
    TAppSecurity security;
    // A refused password ends the attempt; the user has to press the button again to enter
    // another.
    if (!security.SetPsychologistPassword(password)) {
        ShowMessageBox(QStringLiteral("Ошибка ввода пароля"), PasswordCharsetMessage(), TMsgButtons::Ok,
                       TMsgIcon::Information);
        return;
    }
    if (!security.Save(*Main_DataModule))
        return; // the data module has shown why; the stored password is still the old one
    // Updated only after the save has succeeded, so the running program and the database agree.
    // Without an object from the caller, only the database changes.
    if (FAppSecurity)
        FAppSecurity->SetPsychologistPassword(password);
    ShowMessageBox(QStringLiteral("Пароль изменен"), QStringLiteral("Пароль успешно изменен!"), TMsgButtons::Ok,
                   TMsgIcon::Information);
}
