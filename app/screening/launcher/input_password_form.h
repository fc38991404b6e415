// The password prompt: for a protected collection (may be cancelled) and, blocked, before the return from a test.
#pragma once

#include <QDialog>
#include <QString>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TInputPassword_Form : public QDialog
{
    Q_OBJECT

public:
    // The edit takes this many characters, or the expected password's length when that is
    // longer (a blocked prompt must always be able to take the right password).
    static constexpr int PasswordMaxLength = 20;
    // The help context of the psychologist's prompt after a test.
    static constexpr int PsychologistHelpContext = 11;

    // Shows the prompt modally. True exactly when the right password was typed. With
    // AIsBlockCancel the prompt cannot be cancelled or closed until then. F1 in it shows the
    // help topic of AHelpContext (0: the contents).
    static bool Execute(const QString& ACaption, const QString& APassword, bool AIsBlockCancel, int AHelpContext = 0);

    TInputPassword_Form(const QString& ACaption, const QString& APassword, bool AIsBlockCancel, int AHelpContext = 0,
                        QWidget* parent = nullptr);
    ~TInputPassword_Form() override;

    bool IsCanClose() const { return FIsCanClose; }

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Password_Label = nullptr;
    QLineEdit* Password_Edit = nullptr;
    QPushButton* Ok_But = nullptr;
    QPushButton* Cancel_But = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Ok_ButClick();

    QString FPassword;
    bool FIsCanClose = true;
};
