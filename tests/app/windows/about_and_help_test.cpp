// The About window (product name and version from the version information, the e-mail link),
// the help window over the help pages beside the program, the web page and mail through the
// desktop service.
#include "tests/app/windows/windows_fixture.h"

#include "app/core/dravik_application.h"
#include "app/windows/controls/link_label.h"
#include "app/windows/dialogs/about_form.h"
#include "app/windows/dialogs/help_form.h"
#include "app/windows/support/program_help.h"
#include "app/windows/support/support_contacts.h"
#include "util/support/ut_errors.h"
#include "util/version/file_version_info.h"
#include "util/version/version_block_builder.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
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

    // A program folder (portable, so that nothing outside it is used) made the application's;
    // the path of its help contents page.
    QString UseProgramFolder(bool withHelp)
    {
        tmp.WriteFile("portable", {});
        if (withHelp)
            CopyHelpPages(tmp.Path());
        DravikApplication = new TDravikApplication(tmp.Path());
        return tmp.FilePath("help/index.html");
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

TEST_F(AboutAndHelp, HelpShowsTheTopicOfAContextOrTheContentsAndSaysWhenThePagesAreMissing)
{
    const QString contents = UseProgramFolder(false);
    EXPECT_FALSE(ShowHelp(5));
    EXPECT_EQ(HelpWindow(), nullptr);
    ASSERT_EQ(Messages.Requests().size(), 1u);
    EXPECT_EQ(Messages.Requests()[0].Text,
              "Не найден файл справки " + QDir::toNativeSeparators(contents) + "! Справка недоступна.");

    CopyHelpPages(tmp.Path());
    Messages.Clear();
    const struct
    {
        int Context;
        QString Topic;
        QString Title;
    } cases[] = {
        {0, "index.html", "Содержание"},
        {5, "main-window.html", "Главное окно"},
        {4, "collection-chooser.html", "Выбор базы данных"},
        {6, "collection-dialog.html", "Создание и изменение базы данных"},
        {8, "testee-dialog.html", "Добавление и корректировка данных тестируемого"},
        {9, "search.html", "Поиск тестируемого"},
        {13, "groups.html", "Группы тестируемых"},
        {15, "results.html", "Результаты тестирования"},
        {11, "password.html#prompt", "Пароль психолога"},
        {14, "password.html#change", "Пароль психолога"},
        {16, "collection-chooser.html#password", "Выбор базы данных"},
        {17, "groups.html#names", "Группы тестируемых"},
        {91800, "printing.html#preview", "Печать заключения"},    // the print preview
        {91400, "printing.html#page-setup", "Печать заключения"}, // the page set-up
        {91800, "printing.html#preview", "Печать заключения"},    // the same page again
        {7, "index.html", "Содержание"},    // a context without a topic
        {2001, "index.html", "Содержание"}, // a tree's error context
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Context);
        EXPECT_TRUE(ShowHelp(c.Context));
        THelp_Form* help = HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        ExpectHelpTopic(*help, c.Topic);
        EXPECT_EQ(help->TopicTitle(), c.Title);
        EXPECT_EQ(help->windowTitle(), "Справка Pelmar - " + c.Title);
    }
    EXPECT_TRUE(Messages.Requests().empty());

    // A topic whose page is missing opens the contents.
    ASSERT_TRUE(QFile::remove(tmp.FilePath("help/groups.html")));
    EXPECT_TRUE(ShowHelp(13));
    EXPECT_EQ(HelpWindow()->CurrentPage(), "index.html");
    EXPECT_TRUE(Messages.Requests().empty());
}

// A dialog opened while the help window is the active one belongs to the help window (the print
// preview's page set-up, clicked before the preview is active again). Help asked from it made the
// help window belong to its own dialog, and the program hung; the help shows the topic where it is.
TEST_F(AboutAndHelp, HelpAskedFromADialogOfTheHelpWindowShowsTheTopicWhereTheWindowIs)
{
    UseProgramFolder(true);
    ASSERT_TRUE(ShowHelp(15));
    THelp_Form& help = *HelpWindow();
    QWidget* const owner = help.parentWidget();
    QDialog dialog(&help);
    bool asked = false;
    Modal.When<QDialog>([&](QDialog& shown) {
        EXPECT_EQ(&shown, &dialog);
        asked = ShowHelp(5);
        shown.reject();
    });
    dialog.exec();
    EXPECT_TRUE(asked);
    EXPECT_EQ(help.CurrentPage(), "main-window.html");
    EXPECT_EQ(help.parentWidget(), owner);
    EXPECT_TRUE(help.isVisible());
}

// The help window goes back and forward through the pages shown, to the contents, and along the
// links of a page.
TEST_F(AboutAndHelp, TheHelpWindowFollowsLinksBackForwardAndToTheContents)
{
    UseProgramFolder(true);
    ASSERT_TRUE(ShowHelp(5));
    ASSERT_TRUE(ShowHelp(15));
    THelp_Form& help = *HelpWindow();
    EXPECT_FALSE(help.Forward_Action->isEnabled());
    help.Back_Action->trigger();
    EXPECT_EQ(help.CurrentPage(), "main-window.html");
    EXPECT_EQ(help.windowTitle(), "Справка Pelmar - Главное окно");
    EXPECT_TRUE(help.Forward_Action->isEnabled());
    help.Forward_Action->trigger();
    EXPECT_EQ(help.CurrentPage(), "results.html");
    help.Contents_Action->trigger();
    EXPECT_EQ(help.CurrentPage(), "index.html");
    EXPECT_TRUE(help.Back_Action->isEnabled());

    // The first link of the contents, reached with Tab and followed with Enter as the keyboard does.
    QApplication::setActiveWindow(&help);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
    help.Topic_Browser->setFocus();
    QTest::keyClick(help.Topic_Browser, Qt::Key_Tab);
    QTest::keyClick(help.Topic_Browser, Qt::Key_Return);
    EXPECT_EQ(help.CurrentPage(), "questionnaire.html");
    EXPECT_EQ(help.TopicTitle(), "Опросник");
    EXPECT_TRUE(Desktop.Opened.empty());
    QTest::keyClick(&help, Qt::Key_Escape);
    EXPECT_FALSE(help.isVisible());
}

TEST_F(AboutAndHelp, ScreenshotsOfTheHelpWindow)
{
    UseProgramFolder(true);
    const struct
    {
        const char* Page;
        const char* Name;
    } shots[] = {{"index.html", "help_contents"}, {"results.html", "help_results"}, {"timed-test.html", "help_timed_test"},
        {"printing.html", "help_printing"}};
    ASSERT_TRUE(ShowHelp(0));
    for (const auto& shot : shots) {
        HelpWindow()->ShowPage(QString::fromLatin1(shot.Page));
        ASSERT_EQ(HelpWindow()->CurrentPage(), shot.Page);
        SaveScreenshot(*HelpWindow(), shot.Name);
    }
    // F1 in the page set-up: the printing page at the page set-up's section.
    ASSERT_TRUE(ShowHelp(91400));
    SaveScreenshot(*HelpWindow(), "help_page_setup");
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
