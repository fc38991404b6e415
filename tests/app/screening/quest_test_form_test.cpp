// The questionnaire window over the real statements: answering, back and forward, the stored string, abandoning, a failed store.
#include "app/screening/quest/test_form.h"

#include "app/screening/common/test_content_error.h"
#include "app/screening/quest/questions.h"
#include "tests/app/screening/support/window_test_support.h"
#include "tests/support/full_filesystem.h"

#include <QAction>
#include <QButtonGroup>
#include <QDate>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class QuestTestForm : public TesteeDatabaseTest
{
protected:
    std::unique_ptr<TTest_Form> MakeForm(const QString& dataFolder = QString())
    {
        TQuestRunContext context;
        context.DataModule = dm.get();
        context.DataFolder = dataFolder.isEmpty() ? dbs.DataFolder() : dataFolder;
        context.ShowInstruction = [this](const QString& caption) { instructions << caption; };
        auto form = std::make_unique<TTest_Form>(testee, context);
        form->InitTest();
        form->show();
        return form;
    }

    // The statement texts in the order the test shows them.
    QStringList Statements()
    {
        TScopedConnection c(dbs.ContentFile());
        QStringList texts;
        for (int n = 1; n <= 48; ++n)
            texts << c.Scalar(QString("select STATEMENT from STATEMENTS where NUMSTATEMENT = %1").arg(n)).toString();
        return texts;
    }

    QStringList instructions;
};

TEST_F(QuestTestForm, WindowLooksAsDescribed)
{
    auto form = MakeForm();
    EXPECT_EQ(form->windowTitle(), "Тестирование");
    EXPECT_EQ(form->size(), QSize(599, 376));
    EXPECT_EQ(form->Selection_RG->title(), "Ваш выбор: ");
    EXPECT_EQ(form->Selection_Items[0]->text(),
              "&1 - Совершенно Не Важная (не является  причиной для того, чтобы не убивать себя)");
    EXPECT_EQ(form->Selection_Items[5]->text(), "&6 - Чрезвычайно Важная (как причина для того, чтобы не убивать себя)");
    EXPECT_EQ(form->BitBtn1->text(), "Инструкция...");
    EXPECT_EQ(form->BitBtn2->text(), "Назад (Esc)");
    EXPECT_EQ(form->BitBtn3->text(), "Далее (Enter)");
    EXPECT_EQ(form->BitBtn2->toolTip(), "Вернуться назад к предыдущему вопросу");
    EXPECT_EQ(form->NumStatement_Label->text(), "Утверждение №1 из 48");
    EXPECT_EQ(form->Statement_Text->text(), Statements()[0]);
    EXPECT_FALSE(form->NextQuestion_Action->isEnabled());
    EXPECT_FALSE(form->PrevQuestion_Action->isEnabled());
    EXPECT_EQ(form->Selection_Group->checkedId(), -1);
    // The mouse over a button shows the hint of its action in the status bar.
    EXPECT_TRUE(form->Test_StatusBar->currentMessage().isEmpty());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(form->BitBtn2, &enter);
    EXPECT_EQ(form->Test_StatusBar->currentMessage(), "Вернуться назад к предыдущему вопросу");
}

TEST_F(QuestTestForm, AnswersWithBackAndForwardAreStoredAsFortyEightDigits)
{
    const QStringList statements = Statements();
    auto form = MakeForm();
    // Statement 1 gets 5, statement 2 gets 2; back to 1 shows 5 selected, Back disabled and Next enabled.
    form->Selection_Items[4]->click();
    EXPECT_TRUE(form->NextQuestion_Action->isEnabled());
    form->BitBtn3->click();
    EXPECT_EQ(form->NumStatement_Label->text(), "Утверждение №2 из 48");
    EXPECT_EQ(form->Statement_Text->text(), statements[1]);
    EXPECT_TRUE(form->PrevQuestion_Action->isEnabled());
    EXPECT_FALSE(form->NextQuestion_Action->isEnabled());
    QTest::keyClick(form.get(), Qt::Key_2);
    form->BitBtn3->click();
    form->BitBtn2->click();
    form->BitBtn2->click();
    EXPECT_EQ(form->NumStatement_Label->text(), "Утверждение №1 из 48");
    EXPECT_EQ(form->Selection_Group->checkedId(), 4);
    EXPECT_FALSE(form->PrevQuestion_Action->isEnabled());
    EXPECT_TRUE(form->NextQuestion_Action->isEnabled());
    // Esc with Back disabled neither goes back nor closes the window.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(messages.Requests().empty());
    // Forward again: statement 2 keeps its answer; change it to 3.
    form->BitBtn3->click();
    EXPECT_EQ(form->Selection_Group->checkedId(), 1);
    form->Selection_Items[2]->click();
    form->BitBtn3->click();
    // Statements 3 to 48 get 1, 2, ..., 6, 1, ...
    QString expected = "53";
    for (int n = 3; n <= 48; ++n) {
        const int rating = (n - 3) % 6 + 1;
        expected += QString::number(rating);
        EXPECT_EQ(form->Statement_Text->text(), statements[n - 1]);
        EXPECT_EQ(form->Selection_Group->checkedId(), -1) << n;
        form->Selection_Items[rating - 1]->click();
        form->BitBtn3->click();
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].Caption, "Информация");
    EXPECT_EQ(messages.Requests()[0].Text, "Тестирование закончено!");
    EXPECT_EQ(messages.Requests()[0].Icon, TMsgIcon::Information);

    const TUser stored = ReadTestee(testee.User_ID);
    EXPECT_EQ(stored.TestData, expected);
    EXPECT_EQ(stored.TestData.size(), 48);
    EXPECT_EQ(stored.DateTest.date(), QDate::currentDate());
    EXPECT_TRUE(stored.IsQuestTested);
}

// The program may end while "Тестирование закончено!" is shown: by then the answers are
// stored, dated the day of the last answer, and destroying the window afterwards changes nothing.
TEST_F(QuestTestForm, AnswersAreStoredBeforeTheFinishedMessage)
{
    auto form = MakeForm();
    TUser atMessage;
    QDateTime answered;
    messages.BeforeAnswer = [&](const TMessageBoxRequest& box) {
        if (box.Text == "Тестирование закончено!")
            atMessage = ReadTestee(testee.User_ID);
    };
    for (int n = 1; n <= 48; ++n) {
        form->Selection_Items[n % 6]->click();
        if (n == 48)
            answered = QDateTime::currentDateTime();
        form->BitBtn3->click();
    }
    form.reset();
    QString expected;
    for (int n = 1; n <= 48; ++n)
        expected += QString::number(n % 6 + 1);
    EXPECT_EQ(atMessage.TestData, expected);
    EXPECT_TRUE(atMessage.IsQuestTested);
    EXPECT_EQ(atMessage.DateTest.date(), answered.date());
    EXPECT_EQ(ReadTestee(testee.User_ID).TestData, expected);
    EXPECT_EQ(messages.Captions(), QStringList{"Информация"});
}

TEST_F(QuestTestForm, KeyboardRatesGoesOnAndBack)
{
    auto form = MakeForm();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_Return); // no answer yet: nothing happens
    EXPECT_EQ(form->NumStatement_Label->text(), "Утверждение №1 из 48");
    QTest::keyClick(form.get(), Qt::Key_6);
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(form->NumStatement_Label->text(), "Утверждение №2 из 48");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->NumStatement_Label->text(), "Утверждение №1 из 48");
    EXPECT_EQ(form->Selection_Group->checkedId(), 5);
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(instructions, QStringList{"Продолжить тестирование"});
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(QuestTestForm, F1ShowsTheInstructionAndTheTestGoesOn)
{
    auto form = MakeForm();
    form->Selection_Items[0]->click();
    form->BitBtn3->click();
    form->BitBtn1->click();
    EXPECT_EQ(instructions, QStringList{"Продолжить тестирование"});
    EXPECT_EQ(form->NumStatement_Label->text(), "Утверждение №2 из 48");
}

TEST_F(QuestTestForm, ClosingEarlyAsksAndAbandonedTestStoresNothing)
{
    auto form = MakeForm();
    form->Selection_Items[0]->click();
    form->BitBtn3->click();
    messages.Answer(TMsgResult::No);
    form->close();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(messages.Requests().size(), 1u);
    const TMessageBoxRequest& box = messages.Requests()[0];
    EXPECT_EQ(box.Caption, "Подтверждение окончания тестирования");
    EXPECT_EQ(box.Text,
              "Тестирование еще не завершено. Прервать тестирование и не сохранять результаты тестирования?");
    EXPECT_EQ(box.Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(box.DefaultButton, TMsgResult::Yes);
    form->close(); // the default answer: abandon
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(ReadTestee(testee.User_ID).IsQuestTested);
}

// The store fails (the testee is gone from the database): the psychologist is offered to try
// again, and when giving up the answers are kept in a file in the data folder.
TEST_F(QuestTestForm, FailedStoreOffersRetryAndKeepsTheAnswersInAFile)
{
    testee.User_ID = 4711;
    auto form = MakeForm();
    messages.Answer(TMsgResult::Ok);  // the store's "Error"
    messages.Answer(TMsgResult::Yes); // try again
    messages.Answer(TMsgResult::Ok);  // "Error" again
    messages.Answer(TMsgResult::No);  // give up
    for (int n = 1; n <= 48; ++n) {
        form->Selection_Items[5]->click();
        form->BitBtn3->click();
    }
    EXPECT_FALSE(form->isVisible());
    // The answers are dealt with before the test is announced finished.
    EXPECT_EQ(messages.Captions(), (QStringList{"Error", "Ошибка сохранения результатов", "Error",
                                                "Ошибка сохранения результатов", "Результаты сохранены в файле",
                                                "Информация"}));
    const QStringList kept = QDir(dbs.DataFolder()).entryList({"Pelmar-unsaved-Quest-4711-*.txt"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString path = QDir(dbs.DataFolder()).filePath(kept[0]);
    EXPECT_TRUE(messages.Requests()[4].Text.endsWith(QDir::toNativeSeparators(path)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.contains("TestData=" + QString(48, '6') + "\n")) << content.toStdString();
    EXPECT_TRUE(content.contains("Name=Иванов Иван Иванович\n"));
    EXPECT_TRUE(content.contains("DateTest=" + QDate::currentDate().toString(Qt::ISODate)));
}

// The store fails and the data folder lies on a full disk: the 48 answers are kept whole in the
// home folder, and the box says so and why the data folder did not take them; nothing is left
// on the full disk.
TEST_F(QuestTestForm, OnAFullDiskTheAnswersAreKeptWholeInTheHomeFolder)
{
    TFullFilesystem full({"data"});
    if (!full.Problem().isEmpty())
        GTEST_SKIP() << full.Problem().toStdString();
    TTempDir home;
    TScopedEnvironment environment;
    environment.Set("HOME", home.Path());
    environment.Set("XDG_CONFIG_HOME", home.MakeDir(".config"));
    testee.User_ID = 4711;
    auto form = MakeForm(full.FilePath("data"));
    messages.Answer(TMsgResult::Ok); // the store's "Error"
    messages.Answer(TMsgResult::No); // give up
    for (int n = 1; n <= 48; ++n) {
        form->Selection_Items[n % 6]->click();
        form->BitBtn3->click();
    }
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(messages.Captions(), (QStringList{"Error", "Ошибка сохранения результатов", "Результаты сохранены в файле",
                                                "Информация"}));
    const QStringList kept = QDir(home.Path()).entryList({"Pelmar-unsaved-Quest-4711-*.txt"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString path = home.FilePath(kept[0]);
    EXPECT_TRUE(messages.Requests()[2].Text.contains(QDir::toNativeSeparators(path) + "\n")) << messages.Requests()[2].Text.toStdString();
    EXPECT_TRUE(messages.Requests()[2].Text.endsWith(full.FilePath("data") + ": Нет места на диске."));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString answers;
    for (int n = 1; n <= 48; ++n)
        answers += QString::number(n % 6 + 1);
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("\nTestData=" + answers + "\n"));
    EXPECT_EQ(full.Files(), QStringList());
}

TEST_F(QuestTestForm, RetryStoresOnceTheDatabaseTakesTheAnswers)
{
    // The next testee inserted gets the following identifier: store for it before it exists,
    // and let it come into being while the retry question is open.
    testee.User_ID += 1;
    bool inserted = false;
    messages.BeforeAnswer = [&](const TMessageBoxRequest& box) {
        if (box.Caption == "Ошибка сохранения результатов" && !inserted) {
            TUser other = testee;
            other.Name = "Петров";
            inserted = true;
            ASSERT_EQ(dm->UpdateUser(TypeActionInsert, other), testee.User_ID);
        }
    };
    auto form = MakeForm();
    for (int n = 1; n <= 48; ++n) {
        form->Selection_Items[n % 6]->click();
        form->BitBtn3->click();
    }
    EXPECT_EQ(messages.Captions(), (QStringList{"Error", "Ошибка сохранения результатов", "Информация"}));
    EXPECT_EQ(ReadTestee(testee.User_ID).TestData.size(), 48);
    EXPECT_TRUE(QDir(dbs.DataFolder()).entryList({"Pelmar-unsaved-*"}).isEmpty());
}

TEST_F(QuestTestForm, StatementsOtherThanFortyEightRefuseTheTest)
{
    dm->Statements_IBQuery.SetSQL("select * from STATEMENTS where NUMSTATEMENT < 48");
    TQuestRunContext context;
    context.DataModule = dm.get();
    TTest_Form form(testee, context);
    try {
        form.InitTest();
        FAIL() << "the test started with 47 statements";
    } catch (const ETestContentError& e) {
        EXPECT_TRUE(e.Text().contains("47"));
    }
    EXPECT_FALSE(dm->Statements_IBQuery.Active());
}

} // namespace
