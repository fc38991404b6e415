// The answer-sheet window: the psychologist types the 48 questionnaire ratings from a paper sheet into a grid.
#pragma once

#include "app/data/records.h"

#include <QDialog>
#include <QString>
#include <QTableWidget>

class QFrame;
class QKeyEvent;
class QPushButton;
class TMain_DataModule;

// The grid of the sheet: 16 columns, number rows 0, 2 and 4 and answer rows 1, 3 and 5,
// with its own keys (digits 1 to 6 with auto-advance, Backspace, Enter and the arrows).
class TBlankGrid : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int ColCount = 16;
    static constexpr int RowCountOfSheet = 6;

    explicit TBlankGrid(QWidget* parent = nullptr);

    // The answer cell of item k (1 to 48).
    static int AnswerRow(int k) { return 2 * ((k - 1) / ColCount) + 1; }
    static int AnswerCol(int k) { return (k - 1) % ColCount; }
    static bool IsAnswerRow(int row) { return row % 2 == 1; }

    QString CellText(int row, int col) const;
    void SetCellText(int row, int col, const QString& text);
    // Makes an answer cell the current and only selected one (and gives the grid the focus).
    void SelectGridCell(int row, int col);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InputAnswer(QChar digit);
    // Moves from the current cell by whole answer cells; false at an edge.
    bool MoveBy(int rows, int cols);
    // To the next answer cell in answer order; false on the last one.
    bool MoveToNextAnswer();
};

class TBlank_Form : public QDialog
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Ввод данных Опросника с бланка");
    static constexpr int HelpContext = 12;

    // Shows the sheet for the testee; true when it was closed with OK (the answers stored).
    static bool Execute(const TUser& AUser, TMain_DataModule& dataModule);

    TBlank_Form(const TUser& AUser, TMain_DataModule& dataModule, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    TBlankGrid* Blank_Grid = nullptr;
    QPushButton* Ok_But = nullptr;
    QPushButton* Cancel_But = nullptr;

    TUser User;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillGrid();
    void Ok_ButClick();

    TMain_DataModule& FDataModule;
};
