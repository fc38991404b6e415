// A pair of small arrow buttons that step a number in the edit beside them.
#pragma once

#include <QWidget>

class QEvent;
class QLineEdit;
class QToolButton;

// The buttons (and the Up and Down keys in the edit) read the edit's number, step it by one
// within Min..Max and write it back. Text that is no number steps from Position.
class TUpDown : public QWidget
{
public:
    explicit TUpDown(QWidget* parent = nullptr);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetRange(int min, int max);
    int Position() const { return FPosition; }
    // Clamped into the range; written to the edit.
    void SetPosition(int value);
    QLineEdit* Associate() const { return FAssociate; }
    void SetAssociate(QLineEdit* edit);

    // One step up (positive) or down (negative) from the edit's number.
    void Step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* FUpButton;
    QToolButton* FDownButton;
    QLineEdit* FAssociate = nullptr;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
};
