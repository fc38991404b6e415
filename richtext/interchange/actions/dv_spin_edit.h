// A numeric edit box with up-down arrows inside its right edge: a floating-point value held as text, limited, stepped, optionally whole or empty.
#pragma once

#include <QLineEdit>
#include <QTimer>

#include <functional>

// The two arrows: a press reports +1 (upper half) or -1 (lower half), repeated while held.
class TDVUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit TDVUpDown(QWidget* parent = nullptr);

    std::function<void(TDVUpDown*, int Delta)> OnClickEx;
    // Runs before a press is reported (the edit box takes the focus there).
    std::function<void()> OnPress;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Report();

    int FPressed = 0;
    QTimer FRepeat;
};

class TDVSpinEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TDVSpinEdit(QWidget* parent = nullptr);

    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
    double Increment() const { return FIncrement; }
    void SetIncrement(double Value) { FIncrement = Value; }
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value) { FMaxValue = Value; }
    // MinValue equal to MaxValue (within 1e-20) means no limits.
    double MinValue() const { return FMinValue; }
    void SetMinValue(double Value) { FMinValue = Value; }
    // The text as a number in the current locale; an empty or unreadable text reads as
    // CheckValue(0). A readable text is answered as it stands, even outside the limits.
    double Value() const;
    // Writes CheckValue(X): the shortest form when whole, else with Digits decimals.
    void SetValue(double X);
    // True while the text is empty (after trimming).
    bool Indeterminate() const;
    void SetIndeterminate(bool Value);
    bool IntegerValue() const { return FIntegerValue; }
    void SetIntegerValue(bool Value) { FIntegerValue = Value; }
    int Digits() const { return FDigits; }
    void SetDigits(int Value) { FDigits = Value; }
    int AsInteger() const;

    // X within the limits (rounded to a whole number, ties to even, when IntegerValue);
    // beyond them the nearer limit.
    double CheckValue(double X) const;
    // Whether a typed character is taken.
    virtual bool IsValidChar(QChar Key) const;

    TDVUpDown* UpDown() const { return FButton; }
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Value + Steps * Increment written back; only a beep when read-only.
    void Step(double Steps);
    bool CanChangeText() const { return FEditorEnabled && !isReadOnly(); }
    void PlaceButton();
    // The font's height with room for the frame; a lower control is raised to it.
    void SetMinimumHeightForFont();

    TDVUpDown* FButton;
    bool FEditorEnabled = true;
    double FIncrement = 1.0;
    double FMaxValue = 1000.0;
    double FMinValue = 0.0;
    bool FIntegerValue = true;
    int FDigits = 2;
};
