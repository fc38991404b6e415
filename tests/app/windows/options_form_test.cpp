// The settings dialog: colours through the colour buttons, the detailed-conclusion switch, the
// settings file, and the password change with its checks and the save question.
#include "tests/app/windows/windows_fixture.h"

#include "app/core/app_security.h"
#include "app/core/app_settings.h"
#include "app/windows/dialogs/change_password_form.h"
#include "app/windows/dialogs/options_form.h"
#include "util/colour/ut_color_button.h"
#include "util/colour/ut_color_dialog.h"
#include "util/colour/ut_color_form.h"
#include "util/colour/ut_color_square.h"
#include "util/password_cipher.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Answers every colour choice with Result, recording what it was offered.
class TFakeColorChooser : public IUtColorChooser
{
public:
    struct TCall
    {
        TColor Color;
        TCustomColors CustomColors;
        TColorDialogOptions Options;
    };

    bool Choose(QWidget*, TColor& color, TCustomColors& customColors, TColorDialogOptions options) override
    {
        // The offer is recorded before the answer is written: color is a reference, so pushing it
        // after the assignment would record Result in place of the colour that was offered.
        Calls.push_back({color, customColors, options});
        color = Result;
        // True tells the caller that a colour was chosen, so with this chooser a test sees the
        // confirmed path and not a dismissed dialog.
        return true;
    }

    TColor Result = 0x336699;
    std::vector<TCall> Calls;
};

// Runs the real dialog against a settings file in a temporary folder. A test hands its clicks to
// Run, then checks three places: Settings in memory, the file through Stored, and the database
// through StoredPassword.
class OptionsForm : public TWindowsTest
{
protected:
    void SetUp() override
    {
        TWindowsTest::SetUp();
        // The file is not created here. The tests for Cancel and for the answer No rely on its
        // absence to prove that nothing was written.
        Settings = std::make_unique<TAppSettings>(tmp.FilePath("pelmar.ini"));
    }

    // Registers the action before the dialog is executed, because the action runs while Execute is
    // still on the stack. The result is true after OK and false after Cancel. AppSecurity goes in
    // by address, so a password change made in the dialog is visible in it afterwards.
    bool Run(std::function<void(TOptions_Form&)> action)
    {
        Modal.When<TOptions_Form>(std::move(action));
        return TOptions_Form::Execute(*Settings, &AppSecurity);
    }

    // The settings as the file holds them.
    TAppSettings Stored() const
    {
        // A second object on the same path, so the values come from the file and cannot be those
        // that Settings holds in memory.
        TAppSettings stored(Settings->IniFileName());
        stored.Read();
        return stored;
    }

    // The password the database holds (the built-in one when there is none).
    QString StoredPassword() const
    {
        // Read afresh through the data module, so that the database is checked apart from
        // AppSecurity, which the dialog updates itself.
        TAppSecurity security;
        security.Read(*Main_DataModule);
        return security.PsychologistPassword();
    }

    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    static void Click(QWidget& form, const char* name) { Click(Child<QWidget>(form, name)); }
    // A widget of a page, clicked as the user does: on its page.
    static void ClickOnPage(TOptions_Form& form, int page, const char* name)
    {
        // The page has to be made current first: a tab widget hides its other pages, and a user
        // could not click there.
        Child<QTabWidget>(form, "Options_PageControl")->setCurrentIndex(page);
        Click(form, name);
    }
    // Pages 1 and 2 are «Безопасность» and «Результаты». The first test pins down this order, so a
    // moved page has to be changed in both places.
    static void ChangePassword(TOptions_Form& form) { ClickOnPage(form, 1, "ChangePsyPassword_But"); }
    static void SwitchDetail(TOptions_Form& form) { ClickOnPage(form, 2, "IsShowDetailResult_CheckBox"); }
    static TUtColorButton& ColourButton(TOptions_Form& form, const char* name)
    {
        return *Child<TUtColorButton>(form, name);
    }

    // Types both entries of the password-change dialog and confirms.
    void WhenPasswordDialog(const QString& newPassword, const QString& confirmation, bool cancel = false)
    {
        // Captures by value, because the handler runs after this function has returned and its
        // parameters are gone.
        Modal.When<TChangePassword_Form>([=](TChangePassword_Form& form) {
            TypeText(Child<QLineEdit>(form, "NewPassword_Edit"), newPassword);
            TypeText(Child<QLineEdit>(form, "ConfirmPassword_Edit"), confirmation);
            Click(form, cancel ? "Cancel_But" : "OK_But");
        });
    }

    TTempDir tmp;
    std::unique_ptr<TAppSettings> Settings;
    TAppSecurity AppSecurity;
    TFakeColorChooser Chooser;
    // Declared after Chooser, to which it refers: members are destroyed in reverse order, so the
    // scope ends while the chooser still exists.
    TColorChooserScope ChooserScope{Chooser};
};

} // namespace

TEST_F(OptionsForm, ShowsTheSettingsAndWritesColoursAndTheSwitchOnOk)
{
    // Two different colours, so that a button showing the other line's setting would be noticed.
    Settings->SetFirstLineColor(0x123456);
    Settings->SetSecondLineColor(0x654321);
    ASSERT_TRUE(Run([&](TOptions_Form& form) {
        EXPECT_EQ(form.windowTitle(), "Настройка");
        EXPECT_EQ(form.size(), QSize(362, 369));
        auto* pages = Child<QTabWidget>(form, "Options_PageControl");
        // An ASSERT inside the action leaves the action alone, not the whole test. Here it keeps
        // the tab texts from being read at places that do not exist.
        ASSERT_EQ(pages->count(), 3);
        EXPECT_EQ(pages->tabText(0), "Интерфейс");
        EXPECT_EQ(pages->tabText(1), "Безопасность");
        EXPECT_EQ(pages->tabText(2), "Результаты");
        EXPECT_EQ(pages->currentIndex(), 0);
        TUtColorButton& first = ColourButton(form, "FirstColor_Edit");
        TUtColorButton& second = ColourButton(form, "SecondColor_Edit");
        EXPECT_EQ(first.Color(), 0x123456);
        EXPECT_EQ(second.Color(), 0x654321);
        EXPECT_EQ(first.OtherCaption(), "&Другой...");
        // Loading the stored colours into the buttons must not count as a change, or the password
        // button would ask about saving straight away.
        EXPECT_FALSE(form.IsSettingsChanged());
        auto* detail = Child<QCheckBox>(form, "IsShowDetailResult_CheckBox");
        EXPECT_EQ(detail->text(), "Всегда отображать подробное заключение");
        EXPECT_FALSE(detail->isChecked());

        // The first colour from the palette the button drops down.
        Click(&first);
        ASSERT_TRUE(first.Palette().isVisible());
        // The squares follow the order of PaletteColors, so square 4 has to give PaletteColors[4].
        Click(first.Palette().Squares()[4]);
        EXPECT_EQ(first.Color(), PaletteColors[4]);
        EXPECT_TRUE(form.IsSettingsChanged());

        // The second through the palette's other button and the colour dialog, which offers
        // the default colour among its custom colours.
        Click(&second);
        ASSERT_TRUE(second.Palette().isVisible());
        Click(second.Palette().OtherButton());
        // One call in all: the first colour came straight from the palette and did not reach the
        // chooser.
        ASSERT_EQ(Chooser.Calls.size(), 1u);
        EXPECT_EQ(Chooser.Calls[0].Options, (TColorDialogOptions{TColorDialogOption::cdFullOpen,
                                                                  TColorDialogOption::cdSolidColor,
                                                                  TColorDialogOption::cdAnyColor}));
        EXPECT_EQ(Chooser.Calls[0].CustomColors[0], clWhite);
        EXPECT_EQ(second.Color(), Chooser.Result);

        SwitchDetail(form);
        Click(form, "OK_But");
    }));
    // OK has to update both the object passed to Execute and the file, so each value is checked
    // twice, the second time through a fresh read.
    EXPECT_EQ(Settings->FirstLineColor(), PaletteColors[4]);
    EXPECT_EQ(Settings->SecondLineColor(), Chooser.Result);
    EXPECT_TRUE(Settings->IsShowDetailResult());
    const TAppSettings stored = Stored();
    EXPECT_EQ(stored.FirstLineColor(), PaletteColors[4]);
    EXPECT_EQ(stored.SecondLineColor(), Chooser.Result);
    EXPECT_TRUE(stored.IsShowDetailResult());
    // OK saves changed colours without asking. The save question belongs to the password button.
    EXPECT_TRUE(Messages.Requests().empty());
}

TEST_F(OptionsForm, CancelLeavesTheSettingsAndTheFileAlone)
{
    EXPECT_FALSE(Run([&](TOptions_Form& form) {
        // Sets the colour on the button directly, without the palette, which is enough to make a
        // change that Cancel must drop.
        ColourButton(form, "FirstColor_Edit").SetColor(clLime);
        SwitchDetail(form);
        Click(form, "Cancel_But");
    }));
    EXPECT_EQ(Settings->FirstLineColor(), TAppSettings::DefaultFirstLineColor);
    EXPECT_FALSE(Settings->IsShowDetailResult());
    EXPECT_FALSE(QFileInfo::exists(Settings->IniFileName()));
}

TEST_F(OptionsForm, ThePasswordChangeChecksTheEntriesAndSavesThroughTheDataModule)
{
    EXPECT_FALSE(Run([&](TOptions_Form& form) {
        // Registered before ChangePassword is called below, since that click opens the password
        // dialog and this handler runs inside it. Capturing by reference works because the click
        // does not return until the dialog is done.
        Modal.When<TChangePassword_Form>([&](TChangePassword_Form& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Смена пароля");
            EXPECT_EQ(dialog.size(), QSize(312, 177));
            auto* entry = Child<QLineEdit>(dialog, "NewPassword_Edit");
            auto* confirmation = Child<QLineEdit>(dialog, "ConfirmPassword_Edit");
            for (QLineEdit* edit : {entry, confirmation}) {
                EXPECT_EQ(edit->maxLength(), 30);
                EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
                // The mask character comes from the style, which is asked with the edit itself as
                // the widget so that an answer specific to this edit is seen.
                EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), u'*');
            }
            // The entries differ in one letter and are both six letters long, so comparing lengths
            // would not tell them apart.
            TypeText(entry, "Секрет");
            TypeText(confirmation, "Секрот");
            // Moves the focus to the second entry, so that the check below shows the dialog taking
            // it back to the first.
            confirmation->setFocus();
            Click(dialog, "OK_But");
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(Messages.Requests().size(), 1u);
            EXPECT_EQ(Messages.Requests()[0].Caption, "Ошибка");
            EXPECT_EQ(Messages.Requests()[0].Text, "Пароли не совпадают! Повторите ввод пароля!");
            EXPECT_EQ(Messages.Requests()[0].Icon, TMsgIcon::Error);
            EXPECT_TRUE(entry->hasFocus());
            // Only the confirmation is typed again. The second OK therefore succeeds only if the
            // refusal left «Секрет» in the first entry.
            confirmation->clear();
            TypeText(confirmation, "Секрет");
            Click(dialog, "OK_But");
        });
        ChangePassword(form);
        // Request 0 is the mismatch from the first OK and request 1 the success from the second;
        // the list was not cleared in between.
        ASSERT_EQ(Messages.Requests().size(), 2u);
        EXPECT_EQ(Messages.Requests()[1].Caption, "Пароль изменен");
        EXPECT_EQ(Messages.Requests()[1].Text, "Пароль успешно изменен!");
        EXPECT_EQ(Messages.Requests()[1].Icon, TMsgIcon::Information);
        Click(form, "Cancel_But");
    }));
    // Saved at once, and the running program's password follows, though the dialog was cancelled.
    EXPECT_EQ(StoredPassword(), "Секрет");
    EXPECT_EQ(AppSecurity.PsychologistPassword(), "Секрет");
}

TEST_F(OptionsForm, AnEmptyPasswordIsAcceptedAndACancelledChangeSavesNothing)
{
    struct TCase
    {
        QString Password;
        bool Cancel;
        QString Stored;
    };
    // The order of the cases matters, because both use the same database. The cancelled one comes
    // first and expects the built-in password; after the other case the stored password would
    // already be empty.
    for (const TCase& c : {TCase{"", true, TAppSecurity::DefaultPassword}, TCase{"", false, ""}}) {
        Messages.Clear();
        Run([&](TOptions_Form& form) {
            WhenPasswordDialog(c.Password, c.Password, c.Cancel);
            ChangePassword(form);
            Click(form, "OK_But");
        });
        EXPECT_EQ(StoredPassword(), c.Stored) << c.Cancel;
        EXPECT_EQ(AppSecurity.PsychologistPassword(), c.Stored) << c.Cancel;
        // A cancelled change shows no message, an accepted one shows exactly one. Clearing the
        // messages at the top of the loop keeps the counts apart.
        EXPECT_EQ(Messages.Requests().size(), c.Cancel ? 0u : 1u);
    }
}

TEST_F(OptionsForm, APasswordWithCharactersThatCannotBeStoredIsRefused)
{
    Run([&](TOptions_Form& form) {
        // Both entries are the same, so the refusal cannot come from the mismatch check and must
        // come from the characters.
        WhenPasswordDialog("Ωmega", "Ωmega");
        ChangePassword(form);
        Click(form, "OK_But");
    });
    ASSERT_EQ(Messages.Requests().size(), 1u);
    EXPECT_EQ(Messages.Requests()[0].Text, PasswordCharsetMessage());
    EXPECT_EQ(StoredPassword(), TAppSecurity::DefaultPassword);
    EXPECT_EQ(AppSecurity.PsychologistPassword(), TAppSecurity::DefaultPassword);
}

TEST_F(OptionsForm, ChangedColoursAreSavedFirstOnYesAndNoOpensNoPasswordDialog)
{
    // No: no password dialog, nothing written.
    Messages.Answer(TMsgResult::No);
    EXPECT_FALSE(Run([&](TOptions_Form& form) {
        ColourButton(form, "FirstColor_Edit").SetColor(clAqua);
        // With the answer No the password dialog must not open at all, so it is declared unwelcome
        // before the button is clicked.
        Modal.Refuse<TChangePassword_Form>();
        ChangePassword(form);
        ASSERT_EQ(Messages.Requests().size(), 1u);
        const TMessageBoxRequest& question = Messages.Requests()[0];
        EXPECT_EQ(question.Caption, "Подтверждение сохранения");
        EXPECT_EQ(question.Text, "Настройки программы были изменены. Сохранить изменения?");
        EXPECT_EQ(question.Buttons, TMsgButtons::YesNo);
        EXPECT_EQ(question.Icon, TMsgIcon::Question);
        EXPECT_EQ(question.DefaultButton, TMsgResult::Yes);
        Click(form, "Cancel_But");
    }));
    EXPECT_FALSE(QFileInfo::exists(Settings->IniFileName()));
    // Lifts the refusal, since in the next pass the password dialog is expected to open.
    Modal.Clear();

    // Yes: the colour is in the file before the password dialog opens.
    Messages.Clear();
    Messages.Answer(TMsgResult::Yes);
    // Starts at a colour the test never sets, so the comparison with clAqua fails if the password
    // dialog did not open.
    TColor storedWhenAsked = clNone;
    EXPECT_FALSE(Run([&](TOptions_Form& form) {
        ColourButton(form, "FirstColor_Edit").SetColor(clAqua);
        Modal.When<TChangePassword_Form>([&](TChangePassword_Form& dialog) {
            // Reads the file while the password dialog is still open, which proves that saving
            // came first and not on closing.
            storedWhenAsked = Stored().FirstLineColor();
            Click(dialog, "Cancel_But");
        });
        ChangePassword(form);
        Click(form, "Cancel_But");
    }));
    EXPECT_EQ(storedWhenAsked, clAqua);
    // The answer Yes has already applied the colour, so cancelling both dialogs afterwards does
    // not take it back.
    EXPECT_EQ(Settings->FirstLineColor(), clAqua);

    // Only the switch changed: no question.
    Messages.Clear();
    Run([&](TOptions_Form& form) {
        SwitchDetail(form);
        // The detail switch does not count in IsSettingsChanged, which covers the colours, and so
        // it brings up no question.
        EXPECT_FALSE(form.IsSettingsChanged());
        WhenPasswordDialog("", "", true);
        ChangePassword(form);
        Click(form, "Cancel_But");
    });
    EXPECT_TRUE(Messages.Requests().empty());
}

TEST_F(OptionsForm, ASettingsFileThatCannotBeWrittenIsReportedAndTheSettingsStillApply)
{
    // The settings file's folder is a plain file: nothing can be written there.
    TAppSettings settings(tmp.WriteFile("blocked", "x") + "/pelmar.ini");
    // Run is not used here because it passes the fixture's Settings, while this test needs its own
    // object with the blocked path.
    Modal.When<TOptions_Form>([&](TOptions_Form& form) {
        ColourButton(form, "SecondColor_Edit").SetColor(clSilver);
        Click(form, "OK_But");
    });
    // True although the write fails: OK still counts as confirmed, and the new colour holds in
    // memory.
    EXPECT_TRUE(TOptions_Form::Execute(settings));
    EXPECT_EQ(settings.SecondLineColor(), clSilver);
    ASSERT_EQ(Messages.Requests().size(), 1u);
    EXPECT_EQ(Messages.Requests()[0].Icon, TMsgIcon::Error);
    // The message has to name the path. Only the part chosen by the test is compared, as the
    // temporary folder differs from run to run.
    EXPECT_TRUE(Messages.Requests()[0].Text.contains("blocked"));
}
