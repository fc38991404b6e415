// The questionnaire window: the testee rates the 48 statements one by one, with back and forward.
#pragma once

#include "app/data/records.h"
#include "app/screening/answers_array.h"
#include "app/screening/quest/questions.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QCloseEvent;
class QEvent;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TMain_DataModule;

// What the questionnaire window needs besides the testee.
struct TQuestRunContext
{
    TMain_DataModule* DataModule = nullptr;
    // Where the answers are kept in a file when they cannot be stored.
    QString DataFolder;
    // Shows the instruction again (F1) with the start button's caption; empty: F1 does nothing.
    std::function<void(const QString& ButtonCaption)> ShowInstruction;
};

class TTest_Form : public QDialog
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Тестирование");

    TTest_Form(const TUser& AUser, const TQuestRunContext& context, QWidget* parent = nullptr);
    ~TTest_Form() override;

    // Clears the answers and shows the first statement. Raises ETestContentError when the
    // statements cannot be used.
    void InitTest();

    QGroupBox* GroupBox1 = nullptr;
    QLabel* NumStatement_Label = nullptr;
    QLabel* Statement_Text = nullptr;
    QFrame* Bevel1 = nullptr;
    QGroupBox* Selection_RG = nullptr;
    QButtonGroup* Selection_Group = nullptr;
    QRadioButton* Selection_Items[6] = {};
    QStatusBar* Test_StatusBar = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QAction* OpenInstruct_Action = nullptr;
    QAction* PrevQuestion_Action = nullptr;
    QAction* NextQuestion_Action = nullptr;

    TUser User;
    bool CorrectFinish = false;
    TAnswersArray AnswersArray{};
    std::unique_ptr<TQuestions> Questions;

public slots:
    void reject() override;

protected:
    // Shows the hints of the buttons under the mouse in the status bar.
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowStatement();
    void Selection_RGClick();
    void NextQuestion_ActionExecute();
    void Back_ButClick();
    void OpenInstruct_ActionExecute();
    void FormClose();
    void SaveTestData();
    // The selected item index, -1 for none.
    int SelectedIndex() const;
    void SelectIndex(int index);

    TQuestRunContext FContext;
};

// Runs the questionnaire window modally for the testee; true when it was completed (its
// answers stored in the database or, failing that, kept in a file).
bool ExecuteTestForm(const TUser& AUser, const TQuestRunContext& context);
