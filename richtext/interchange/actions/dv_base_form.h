// The base of the document commands' windows: the dialog font, the language's direction, localisation, a help button when the language has a help file, and helpers that read and write standard controls.
#pragma once

#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QPushButton;
class QTabWidget;

class TfrmDVBase : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDVBase(QWidget* parent = nullptr);

    // The character set of the current language when the window was made; it decides the
    // window's direction.
    int FontCharset() const { return FCharset; }
    // The help button, when the language has a help file and the window OK and Cancel buttons.
    QPushButton* HelpButton() const { return FHelpButton; }

    // The window's first OK (Cancel) button: a push button whose "modalResult" is Accepted
    // (Rejected).
    virtual QPushButton* GetOKButton() const;
    QPushButton* GetCancelButton() const;
    // Passes the theme setting to the viewer-family controls (editors, viewers, previews) and the
    // image radio buttons and groups.
    virtual void ApplyUseXPThemes(bool Value);

    // Helpers over controls given as plain widgets; a control of another class raises
    // std::bad_cast. The "XBox" helpers take a combo box, a list box or an image radio group; the
    // "Edit" selection helpers a line or plain-text edit box; a tab sheet is a page of a tab widget.
    static bool GetRadioButtonChecked(QWidget* RadioButton);
    static void SetRadioButtonChecked(QWidget* RadioButton, bool Value);
    // Checked only when fully checked (a greyed box is not).
    static bool GetCheckBoxChecked(QWidget* CheckBox);
    static void SetCheckBoxChecked(QWidget* CheckBox, bool Value);
    static Qt::CheckState GetCheckBoxState(QWidget* CheckBox);
    static void SetCheckBoxState(QWidget* CheckBox, Qt::CheckState Value);
    static int GetXBoxItemIndex(QWidget* Box);
    static void SetXBoxItemIndex(QWidget* Box, int Value);
    static int GetXBoxItemCount(QWidget* Box);
    static QStringList CreateXBoxItemsCopy(QWidget* Box);
    static void SetXBoxItems(QWidget* Box, const QStringList& Items);
    static void ClearXBoxItems(QWidget* Box);
    static void XBoxItemsAddObject(QWidget* Box, const QString& s, const QVariant& Object);
    static QVariant GetXBoxObject(QWidget* Box, int Index);
    // Keeps the list box's items in alphabetical order from now on.
    static void SetListBoxSorted(QWidget* ListBox);
    static int GetPageControlActivePageIndex(QWidget* PageControl);
    static QWidget* GetPageControlActivePage(QWidget* PageControl);
    static void SetPageControlActivePage(QWidget* PageControl, int Index);
    static void HideTabSheet(QWidget* TabSheet);
    static bool IsTabSheetVisible(QWidget* TabSheet);
    void SetFormCaption(const QString& Caption) { setWindowTitle(Caption); }
    static void SetControlCaption(QWidget* Control, const QString& Caption);
    static QString GetEditText(QWidget* Control);
    static QFont GetEditFont(QWidget* Control) { return Control->font(); }
    // Selection start and length in characters (the caret when nothing is selected); setting the
    // start drops the selection, setting the length selects from the start; SetEditSelText
    // replaces the selection (inserts at the caret when there is none).
    static int GetEditSelStart(QWidget* Edit);
    static void SetEditSelStart(QWidget* Edit, int Value);
    static int GetEditSelLength(QWidget* Edit);
    static void SetEditSelLength(QWidget* Edit, int Value);
    static void SetEditSelText(QWidget* Edit, const QString& Text);

    // A result with which a button closes the window (the toolkit's push buttons have none).
    static void SetModalResult(QPushButton* Button, QDialog::DialogCode Result);

protected:
    // Adapts the window once its controls exist: descendants call it at the end of their
    // constructors (font, themes, direction, Localize, help button).
    void FormCreate();
    // Sets the texts from the current language; descendants call the inherited one first.
    virtual void Localize() { }
    // The window's help context, set once by its constructor: F1 in the window shows the
    // program's help at it.
    void SetHelpContext(int HelpContext);

private:
    void AddHelpButton();

    int FCharset = 1;
    QPushButton* FHelpButton = nullptr;
};
