// The About window (product name and version from the version information, the e-mail link)
// and help, the web page and mail through the desktop service.
#include "tests/app/windows/windows_fixture.h"

#include "app/core/dravik_application.h"
#include "app/windows/controls/link_label.h"
#include "app/windows/dialogs/about_form.h"
#include "app/windows/dialogs/add_tester_form.h"
#include "app/windows/support/program_help.h"
#include "app/windows/support/support_contacts.h"
#include "util/support/ut_errors.h"
#include "util/version/file_version_info.h"
#include "util/version/version_block_builder.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class AboutAndHelp : public TWindowsTest
{
protected:
    void TearDown() override
    {
        delete DravikApplication;
        DravikApplication = nullptr;
        TWindowsTest::TearDown();
    }

    // A program folder (portable, so that nothing outside it is used) made the application's.
    QString UseProgramFolder(bool withHelpFile)
    {
        tmp.WriteFile("portable", {});
        if (withHelpFile)
            tmp.WriteFile("Moravintel.chm", "ITSF");
        DravikApplication = new TDravikApplication(tmp.Path());
        return tmp.FilePath("Moravintel.chm");
    }

    // A program file whose version block names the product and version 2.1.0.15.
    QString ProgramFileWithVersion(const QString& product)
    {
        TVersionBlockBuilder block;
        block.FixedInfo.dwFileVersionMS = VersionHigh(2, 1);
        block.FixedInfo.dwFileVersionLS = VersionLow(0, 15);
        block.AddStringTable(0x0419, 1251);
        block.AddString("ProductName", product);
        block.AddTranslation(0x0419, 1251);
        return tmp.WriteFile("program", QByteArray(64, '\x7f') + block.Build() + QByteArray(64, '\0'));
    }

    TTempDir tmp;
};

} // namespace

TEST_F(AboutAndHelp, TheAboutWindowShowsTheProductNameAndVersionOfTheProgramFile)
{
    struct TCase
    {
        QString File;
        QString Product;
        QString Version;
    };
    const TUtFileVersionInfo own(QCoreApplication::applicationFilePath());
    const TCase cases[] = {
        {QString(), "Pelmar", own.BinFileVersion()},
        {ProgramFileWithVersion("Скрининг риска"), "Скрининг риска", "2.1.0.15"},
    };
    EXPECT_EQ(own.BinFileVersion(), QStringLiteral(PELMAR_PROJECT_VERSION ".0"));
    for (const TCase& c : cases) {
        Modal.When<TAbout_Form>([&](TAbout_Form& form) {
            EXPECT_EQ(form.windowTitle(), "О программе");
            EXPECT_EQ(form.size(), QSize(425, 310));
            EXPECT_EQ(Child<QLabel>(form, "AppName_Label")->text(), c.Product);
            EXPECT_EQ(Child<QLabel>(form, "Version_Label")->text(), "Версия " + c.Version);
            EXPECT_EQ(Child<QLabel>(form, "EMailLabel")->text(), SupportEMail);
            EXPECT_FALSE(Child<QLabel>(form, "Image1")->pixmap().isNull());
            auto* close = Child<QPushButton>(form, "Ok_But");
            EXPECT_EQ(close->text(), "Закрыть");
            EXPECT_TRUE(close->hasFocus());
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        TAbout_Form::Execute(nullptr, c.File);
    }
}

TEST_F(AboutAndHelp, AProgramFileWithoutVersionInformationOpensNoAboutWindow)
{
    Modal.Refuse<TAbout_Form>();
    const QString file = tmp.WriteFile("plain", QByteArray(512, 'x'));
    EXPECT_THROW(TAbout_Form::Execute(nullptr, file), EUtFileVersionInfoError);
}

TEST_F(AboutAndHelp, TheEMailLabelIsUnderlinedUnderTheMouseAndOpensAMail)
{
    Modal.When<TAbout_Form>([&](TAbout_Form& form) {
        auto* mail = Child<TLinkLabel>(form, "EMailLabel");
        EXPECT_EQ(mail->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(mail->font().underline());
        // The window system's enter and leave, as the mouse crosses the label.
        const QPointF inside = mail->rect().center();
        QEnterEvent enter(inside, inside, mail->mapToGlobal(inside));
        QApplication::sendEvent(mail, &enter);
        EXPECT_TRUE(mail->font().underline());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(mail, &leave);
        EXPECT_FALSE(mail->font().underline());
        QTest::mouseClick(mail, Qt::LeftButton);
        ASSERT_EQ(Desktop.Opened.size(), 1u);
        EXPECT_EQ(Desktop.Opened[0], QUrl("mailto:" + SupportEMail));
        form.reject();
    });
    TAbout_Form::Execute();
}

TEST_F(AboutAndHelp, HelpOpensTheHelpFileBesideTheProgramOrSaysThatItIsMissing)
{
    const QString missing = UseProgramFolder(false);
    EXPECT_FALSE(ShowHelp(5));
    EXPECT_TRUE(Desktop.Opened.empty());
    ASSERT_EQ(Messages.Requests().size(), 1u);
    EXPECT_TRUE(Messages.Requests()[0].Text.contains(QDir::toNativeSeparators(missing)));
    EXPECT_TRUE(Messages.Requests()[0].Text.contains("Не найден файл справки"));

    tmp.WriteFile("Moravintel.chm", "ITSF");
    Messages.Clear();
    EXPECT_TRUE(ShowHelp(5));
    ASSERT_EQ(Desktop.Opened.size(), 1u);
    EXPECT_EQ(Desktop.Opened[0], QUrl::fromLocalFile(missing));
    EXPECT_TRUE(Messages.Requests().empty());

    Desktop.Accept = false;
    EXPECT_FALSE(ShowHelp(5));
    ASSERT_EQ(Messages.Requests().size(), 1u);
    EXPECT_EQ(Messages.Requests()[0].Icon, TMsgIcon::Error);
}

TEST_F(AboutAndHelp, F1InADialogOpensTheHelpFile)
{
    const QString help = UseProgramFolder(true);
    TUser user;
    user.DB_ID = NewCollection();
    Modal.When<TAddTester_Form>([&](TAddTester_Form& form) {
        QTest::keyClick(Child<QWidget>(form, "FIO_Edit"), Qt::Key_F1);
        form.reject();
    });
    TAddTester_Form::ShowDialog(user);
    ASSERT_EQ(Desktop.Opened.size(), 1u);
    EXPECT_EQ(Desktop.Opened[0], QUrl::fromLocalFile(help));
}

TEST_F(AboutAndHelp, TheWebPageAndTheMailGoToTheProjectsOwnAddresses)
{
    EXPECT_TRUE(OpenWebPage());
    EXPECT_TRUE(OpenSupportMail());
    ASSERT_EQ(Desktop.Opened.size(), 2u);
    EXPECT_EQ(Desktop.Opened[0], QUrl(SupportWebAddress));
    EXPECT_EQ(Desktop.Opened[1].scheme(), "mailto");
    EXPECT_TRUE(Messages.Requests().empty());
    Desktop.Accept = false;
    EXPECT_FALSE(OpenWebPage());
    ASSERT_EQ(Messages.Requests().size(), 1u);
    EXPECT_TRUE(Messages.Requests()[0].Text.contains(SupportWebAddress));
}
