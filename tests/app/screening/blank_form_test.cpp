// The answer sheet: its cell mapping, digit-only input with auto-advance, movement, and OK only with 48 answers.
#include "app/screening/blank/blank_form.h"

#include "platform/event_guard.h"
#include "tests/app/screening/support/window_test_support.h"

#include <QApplication>
#include <QDate>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class BlankForm : public TesteeDatabaseTest
{
protected:
    void Open()
    {
        form = std::make_unique<TBlank_Form>(testee, *dm);
        form->show();
        grid = form->Blank_Grid;
    }

    void Type(const QString& keys) { QTest::keyClicks(grid, keys); }
    void Key(Qt::Key key) { QTest::keyClick(grid, key); }
    QPoint Current() const { return {grid->currentColumn(), grid->currentRow()}; }
    // The 48 answer cells in answer order.
    QString Answers() const
    {
        QString text;
        for (int k = 1; k <= 48; ++k) {
            const QString cell = grid->CellText(TBlankGrid::AnswerRow(k), TBlankGrid::AnswerCol(k));
            text += cell.isEmpty() ? QStringLiteral("_") : cell;
        }
        return text;
    }

    std::unique_ptr<TBlank_Form> form;
    TBlankGrid* grid = nullptr;
};

TEST_F(BlankForm, ItemsMapOntoTheSheetsCells)
{
    struct TCase
    {
        int Item;
        int Row;
        int Col;
    };
    for (const TCase c : {TCase{1, 1, 0}, {16, 1, 15}, {17, 3, 0}, {32, 3, 15}, {33, 5, 0}, {48, 5, 15}}) {
        EXPECT_EQ(TBlankGrid::AnswerRow(c.Item), c.Row) << c.Item;
        EXPECT_EQ(TBlankGrid::AnswerCol(c.Item), c.Col) << c.Item;
    }
    Open();
    EXPECT_EQ(form->windowTitle(), "Ввод данных Опросника с бланка");
    EXPECT_EQ(form->size(), QSize(577, 183));
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->columnCount(), 16);
    // The number rows carry the item numbers above their answer cells.
    for (int k = 1; k <= 48; ++k)
        EXPECT_EQ(grid->CellText(TBlankGrid::AnswerRow(k) - 1, TBlankGrid::AnswerCol(k)), QString::number(k));
    EXPECT_EQ(Answers(), QString(48, '_'));
    EXPECT_EQ(Current(), QPoint(0, 1));
}

TEST_F(BlankForm, DigitsOneToSixFillTheSheetInItemOrderAndNothingElseIsTaken)
{
    Open();
    Type("7a 0");
    EXPECT_EQ(Answers(), QString(48, '_'));
    EXPECT_EQ(Current(), QPoint(0, 1));
    QString typed;
    for (int k = 1; k <= 48; ++k)
        typed += QString::number((k - 1) % 6 + 1);
    Type(typed);
    EXPECT_EQ(Answers(), typed);
    EXPECT_EQ(Current(), QPoint(15, 5));
    // Overwriting the last cell leaves the cursor there; Backspace clears a cell.
    Type("6");
    EXPECT_EQ(Current(), QPoint(15, 5));
    EXPECT_EQ(grid->CellText(5, 15), "6");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(grid->CellText(5, 15), "");
}

TEST_F(BlankForm, ArrowsAndEnterMoveOverAnswerCellsOnly)
{
    Open();
    Key(Qt::Key_Up);
    Key(Qt::Key_Left);
    EXPECT_EQ(Current(), QPoint(0, 1));
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), QPoint(0, 3));
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), QPoint(0, 5));
    Key(Qt::Key_Up);
    EXPECT_EQ(Current(), QPoint(0, 3));
    for (int i = 0; i < 20; ++i)
        Key(Qt::Key_Right);
    EXPECT_EQ(Current(), QPoint(15, 3));
    Key(Qt::Key_Return);
    EXPECT_EQ(Current(), QPoint(0, 5));
    // Enter on the last answer cell is the window's: its default button OK checks the sheet, and
    // the cursor goes to the first missing answer.
    grid->SelectGridCell(5, 15);
    Key(Qt::Key_Return);
    EXPECT_EQ(Current(), QPoint(0, 1));
    EXPECT_EQ(messages.Captions(), QStringList{"Ошибка!"});
    EXPECT_TRUE(form->isVisible());
    // A click on a number cell does not take the cursor there.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 4)).center());
    EXPECT_EQ(Current(), QPoint(0, 1));
}

TEST_F(BlankForm, OkNeedsAllFortyEightAnswersThenStoresThem)
{
    Open();
    Type(QString(47, '3'));
    form->Ok_But->click();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].Caption, "Ошибка!");
    EXPECT_EQ(messages.Requests()[0].Text, "Не введены все данные! Повторите ввод!");
    EXPECT_EQ(messages.Requests()[0].Icon, TMsgIcon::Warning);
    EXPECT_FALSE(ReadTestee(testee.User_ID).IsQuestTested);
    EXPECT_EQ(Answers(), QString(47, '3') + "_");

    // The last answer leaves the cursor on item 48, where Enter is OK.
    Type("5");
    Key(Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const TUser stored = ReadTestee(testee.User_ID);
    EXPECT_EQ(stored.TestData, QString(47, '3') + "5");
    EXPECT_EQ(stored.DateTest.date(), QDate::currentDate());
}

// The error's box closed, the psychologist types on: the focus and the cursor are on the first
// missing answer, not on the OK button that was clicked, so the digit lands there; on the last
// cell Enter is then OK again. The real box, closed with Enter as a user closes it.
TEST_F(BlankForm, AfterTheMissingAnswersMessageTypingGoesOnAtTheFirstEmptyCell)
{
    struct TCase
    {
        const char* Name;
        // Item numbers left empty, in item order.
        std::vector<int> Empty;
    };
    const TCase cases[] = {
        {"the last answer missing", {48}},
        {"one in the middle missing", {20}},
        {"several missing", {17, 33, 40}},
    };
    TMessageBoxHandler* recorder = SetMessageBoxHandler(nullptr);
    auto restoreRecorder = OnScopeExit([recorder] { SetMessageBoxHandler(recorder); });
    QStringList shown;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    closer.start();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        shown.clear();
        Open();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        for (int k = 1; k <= 48; ++k)
            grid->SetCellText(TBlankGrid::AnswerRow(k), TBlankGrid::AnswerCol(k), "2");
        for (const int k : c.Empty)
            grid->SetCellText(TBlankGrid::AnswerRow(k), TBlankGrid::AnswerCol(k), {});
        for (const int k : c.Empty) {
            QTest::mouseClick(form->Ok_But, Qt::LeftButton);
            // The box gone, the window system makes the sheet the active window again.
            QApplication::setActiveWindow(form.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            const QPoint cell(TBlankGrid::AnswerCol(k), TBlankGrid::AnswerRow(k));
            EXPECT_EQ(QApplication::focusWidget(), grid) << k;
            EXPECT_EQ(Current(), cell) << k;
            EXPECT_EQ(grid->selectedItems(), QList<QTableWidgetItem*>{grid->item(cell.y(), cell.x())}) << k;
            if (c.Empty.size() == 1)
                GrabScreenshot(*form, QStringLiteral("answer-sheet-after-error-item-%1").arg(k));
            QTest::keyClicks(QApplication::focusWidget(), "5");
        }
        EXPECT_EQ(shown, QStringList(qsizetype(c.Empty.size()), "Не введены все данные! Повторите ввод!"));
        if (c.Empty.back() == 48)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QTest::mouseClick(form->Ok_But, Qt::LeftButton);
        EXPECT_EQ(shown.size(), qsizetype(c.Empty.size()));
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Accepted);
        QString expected(48, '2');
        for (const int k : c.Empty)
            expected[k - 1] = '5';
        EXPECT_EQ(ReadTestee(testee.User_ID).TestData, expected);
    }
}

TEST_F(BlankForm, StoredAnswersAreShownForCorrection)
{
    testee.TestData = "1234560" + QString(41, '2');
    Open();
    EXPECT_EQ(Answers(), "123456_" + QString(41, '2'));
    grid->SelectGridCell(1, 6);
    Type("4");
    form->Ok_But->click();
    EXPECT_EQ(ReadTestee(testee.User_ID).TestData, "1234564" + QString(41, '2'));
}

TEST_F(BlankForm, FailedStoreKeepsTheSheetOpenWithItsAnswers)
{
    testee.User_ID = 4711;
    Open();
    Type(QString(48, '1'));
    form->Ok_But->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(messages.Captions(), QStringList{"Error"});
    EXPECT_EQ(Answers(), QString(48, '1'));
    form->Cancel_But->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

} // namespace
