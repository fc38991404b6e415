/*
 * Shows a testee's 48 ratings as a keyboard-driven grid and turns the grid back into a string of
 * one character per item. Execute opens the dialog on its own copy of the record, FillGrid spreads
 * the stored string over the answer cells, the grid's key handler writes digits and moves on, and
 * Ok_ButClick gathers the cells and hands the record to the data module. Reading and writing both
 * place items with AnswerRow and AnswerCol, so the item order is the same in both directions.
 */
#include "app/screening/blank/blank_form.h"

#include "app/data/main_data_module.h"
#include "app/screening/common/workstation_form.h"
#include "platform/application_help.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"

#include <QDateTime>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidgetItem>

namespace {

constexpr int ItemCount = 48;

} // namespace

TBlankGrid::TBlankGrid(QWidget* parent) : QTableWidget(RowCountOfSheet, ColCount, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The style's own minimum section size can exceed 15 pixels, so it is lowered first. Sixteen
    // columns of 33 and six rows of 15 take 528 by 90, which fits the 548 by 100 the form gives
    // the grid without scroll bars.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(33);
    verticalHeader()->setDefaultSectionSize(15);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setTabKeyNavigation(false);
    for (int row = 0; row < RowCountOfSheet; ++row)
        for (int col = 0; col < ColCount; ++col) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            if (IsAnswerRow(row)) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            } else {
                item->setFlags(Qt::NoItemFlags);
                item->setBackground(palette().button());
                item->setForeground(palette().buttonText());
                // Integer division picks the block of 16: row 2, column 3 shows 2 / 2 * 16 + 3 + 1
                // = 20, and the answer cell of item 20 is right below, in row 3.
                item->setText(QString::number(row / 2 * ColCount + col + 1));
            }
            setItem(row, col, item);
        }
    // A click never makes a number cell current.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int oldRow, int oldCol) {
        // Going back to the old cell raises this signal again, but the new row is then an answer
        // row, so the handler does nothing more.
        Guarded("TBlank_Form.Blank_GridSelectCell", [&] {
            if (row >= 0 && !IsAnswerRow(row) && oldRow >= 0 && IsAnswerRow(oldRow))
                SelectGridCell(oldRow, oldCol);
        });
    });
}

QString TBlankGrid::CellText(int row, int col) const
{
    return item(row, col)->text();
}

void TBlankGrid::SetCellText(int row, int col, const QString& text)
{
    item(row, col)->setText(text);
}

void TBlankGrid::SelectGridCell(int row, int col)
{
    setFocus();
    setCurrentCell(row, col, QItemSelectionModel::ClearAndSelect);
}

// Row 0 holds numbers, so the lowest row allowed is 1. Callers step by 0 or 2 rows, which keeps
// the target on an answer row. With no current cell both indexes are -1 and each step used here
// fails the check.
bool TBlankGrid::MoveBy(int rows, int cols)
{
    const int row = currentRow() + rows;
    const int col = currentColumn() + cols;
    if (row < 1 || row >= RowCountOfSheet || col < 0 || col >= ColCount)
        return false;
    SelectGridCell(row, col);
    return true;
}

// After column 15 of row 1 (item 16) comes column 0 of row 3 (item 17). Item 48, in row 5, column
// 15, has no successor.
bool TBlankGrid::MoveToNextAnswer()
{
    if (currentColumn() < ColCount - 1)
        return MoveBy(0, 1);
    if (currentRow() >= RowCountOfSheet - 1)
        return false;
    SelectGridCell(currentRow() + 2, 0);
    return true;
}

void TBlankGrid::InputAnswer(QChar digit)
{
    const int row = currentRow();
    const int col = currentColumn();
    if (row < 0 || !IsAnswerRow(row))
        return;
    SetCellText(row, col, QString(digit));
    // On item 48 the move fails and the cell stays current, so another digit typed there replaces
    // the answer.
    MoveToNextAnswer();
}

void TBlankGrid::keyPressEvent(QKeyEvent* event)
{
    Guarded("TBlank_Form.Blank_GridKey", [&] {
        const int key = event->key();
        const QString text = event->text();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Characters: the digits 1 to 6 are answers, Backspace clears, every other one is swallowed.
        if (key == Qt::Key_Backspace) {
            if (currentRow() >= 0 && IsAnswerRow(currentRow()))
                SetCellText(currentRow(), currentColumn(), {});
            return;
        }
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // On the last answer cell Enter goes on to the window, whose default button is OK.
            if (!MoveToNextAnswer())
                event->ignore();
            return;
        case Qt::Key_Left:
            MoveBy(0, -1);
            return;
        case Qt::Key_Right:
            MoveBy(0, 1);
            return;
        case Qt::Key_Up:
            MoveBy(-2, 0);
            return;
        case Qt::Key_Down:
            MoveBy(2, 0);
            return;
        default:
            break;
        }
        // Other printable characters stop here, since the base class would use them to search the
        // table for matching text. Shortcuts with Ctrl, Alt or Meta still reach it.
        if (plain && text.size() == 1 && text[0].isPrint()) {
            if (text[0] >= QLatin1Char('1') && text[0] <= QLatin1Char('6'))
                InputAnswer(text[0]);
            return;
        }
        QTableWidget::keyPressEvent(event);
    });
}

bool TBlank_Form::Execute(const TUser& AUser, TMain_DataModule& dataModule)
{
    TBlank_Form form(AUser, dataModule);
    return form.exec() == QDialog::Accepted;
}

TBlank_Form::TBlank_Form(const TUser& AUser, TMain_DataModule& dataModule, QWidget* parent)
    : QDialog(parent), User(AUser), FDataModule(dataModule)
{
    SetupToolWindow(this, Caption, 577, 183);
    SetControlHelpContext(this, HelpContext);
    InstallHelpKey(this);
    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 8, 564, 121);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Blank_Grid = new TBlankGrid(Panel1);
    Blank_Grid->setGeometry(8, 10, 548, 100);
    Ok_But = new QPushButton(QStringLiteral("OK"), this);
    Ok_But->setGeometry(368, 141, 97, 30);
    Ok_But->setDefault(true);
    Cancel_But = new QPushButton(QStringLiteral("Отмена"), this);
    Cancel_But->setGeometry(472, 141, 97, 30);
    // With auto-default off, Cancel does not become the default button when it gets the focus, so
    // Enter keeps meaning OK.
    Cancel_But->setAutoDefault(false);
    connect(Ok_But, &QPushButton::clicked, this, [this] { Guarded("TBlank_Form.Ok_ButClick", [this] { Ok_ButClick(); }); });
    connect(Cancel_But, &QPushButton::clicked, this, [this] { Guarded("TBlank_Form.Cancel", [this] { reject(); }); });
    FillGrid();
}

void TBlank_Form::FillGrid()
{
    if (User.TestData.isEmpty())
        return;
    // A stored '0' becomes an empty cell, which OK treats as missing: "305" shows 3, blank, 5 and
    // leaves the other 45 cells empty. Characters past the 48th are ignored.
    for (int k = 1; k <= ItemCount && k <= User.TestData.size(); ++k) {
        const QChar c = User.TestData[k - 1];
        Blank_Grid->SetCellText(TBlankGrid::AnswerRow(k), TBlankGrid::AnswerCol(k), c == '0' ? QString() : QString(c));
    }
}

void TBlank_Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Guarded("TBlank_Form.FormShow", [this] { Blank_Grid->SelectGridCell(1, 0); });
}

void TBlank_Form::Ok_ButClick()
{
    // The answers collect in a local string, so an incomplete sheet leaves User unchanged.
    // FillGrid and InputAnswer put one character in a cell, so a full sheet gives 48 characters.
    QString data;
    for (int k = 1; k <= ItemCount; ++k) {
        const QString text = Blank_Grid->CellText(TBlankGrid::AnswerRow(k), TBlankGrid::AnswerCol(k));
        if (text.isEmpty()) {
            ShowMessageBox(QStringLiteral("Ошибка!"), QStringLiteral("Не введены все данные! Повторите ввод!"),
                           TMsgButtons::Ok, TMsgIcon::Warning);
            // Typing goes on at the first missing answer, not on the button that was pressed.
            Blank_Grid->SelectGridCell(TBlankGrid::AnswerRow(k), TBlankGrid::AnswerCol(k));
            return;
        }
        data += text;
    }
    User.TestData = data;
    User.DateTest = QDateTime::currentDateTime();
    // A failed store has shown its message; the sheet stays open with the answers typed.
    if (FDataModule.UpdateTestData(User))
        accept();
}
