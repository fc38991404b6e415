// The base of the commands' windows: the helpers over standard controls, the theme setting reaching the viewer-family controls, and the edit-box command hook.
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/interchange/actions/dv_actions.h"
#include "richtext/interchange/actions/dv_base_form.h"
#include "richtext/interchange/actions/dv_office_radio_button.h"
#include "richtext/interchange/actions/dv_office_radio_group.h"
#include "richtext/interchange/actions/dva_edit_boxes.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/print/print_preview.h"
#include "richtext/view/control/custom_doc_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

// The text of a line or plain-text edit box.
QString BaseFormEditText(QWidget* Edit)
{
    // Line edits are tried first; the second cast is used unchecked, so a caller may pass only a
    // QLineEdit or a QPlainTextEdit.
    if (auto* line = qobject_cast<QLineEdit*>(Edit))
        return line->text();
    return qobject_cast<QPlainTextEdit*>(Edit)->toPlainText();
}

// The helpers take plain QWidget pointers and find the real class themselves. A control of the
// wrong class ends in std::bad_cast, which the last two checks rely on, rather than in a silently
// ignored call.
TEST(DialogBaseHelpers, ButtonsAndCheckBoxes)
{
    QRadioButton radio;
    TfrmDVBase::SetRadioButtonChecked(&radio, true);
    EXPECT_TRUE(radio.isChecked());
    EXPECT_TRUE(TfrmDVBase::GetRadioButtonChecked(&radio));
    QCheckBox check;
    check.setTristate(true);
    TfrmDVBase::SetCheckBoxChecked(&check, true);
    EXPECT_TRUE(TfrmDVBase::GetCheckBoxChecked(&check));
    // QCheckBox::isChecked() answers true for a partly checked box, so the helper must not simply
    // pass it on: the half state has to read as not checked, while GetCheckBoxState still tells it
    // apart.
    TfrmDVBase::SetCheckBoxState(&check, Qt::PartiallyChecked);
    EXPECT_EQ(TfrmDVBase::GetCheckBoxState(&check), Qt::PartiallyChecked);
    EXPECT_FALSE(TfrmDVBase::GetCheckBoxChecked(&check));
    QLabel label;
    // A radio button is checkable too, yet the check box helper refuses it: the class is what
    // counts, not the ability to be checked.
    EXPECT_THROW(TfrmDVBase::GetCheckBoxChecked(&radio), std::bad_cast);
    EXPECT_THROW(TfrmDVBase::SetRadioButtonChecked(&label, true), std::bad_cast);
}

// One set of calls serves three unrelated classes. The loop runs the same steps on each box,
// starting from an empty one, so a difference between the classes shows up under the class name
// given by the trace.
TEST(DialogBaseHelpers, ComboListAndRadioGroupItems)
{
    QComboBox combo;
    QListWidget list;
    TDVOfficeRadioGroup group;
    for (QWidget* box : std::initializer_list<QWidget*>{&combo, &list, &group}) {
        SCOPED_TRACE(box->metaObject()->className());
        TfrmDVBase::SetXBoxItems(box, {QStringLiteral("one"), QStringLiteral("two")});
        // The third item is the only one added with an object. It lands at index 2, behind the two
        // plain texts, which is why the object checks below look at index 2 and index 0.
        TfrmDVBase::XBoxItemsAddObject(box, QStringLiteral("three"), 3);
        EXPECT_EQ(TfrmDVBase::GetXBoxItemCount(box), 3);
        EXPECT_EQ(TfrmDVBase::CreateXBoxItemsCopy(box),
            (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
        TfrmDVBase::SetXBoxItemIndex(box, 2);
        EXPECT_EQ(TfrmDVBase::GetXBoxItemIndex(box), 2);
        // Only combo and list boxes keep objects with their items.
        EXPECT_EQ(TfrmDVBase::GetXBoxObject(box, 2), box == &group ? QVariant() : QVariant(3));
        // An item set as text alone has no object, and the answer is an invalid QVariant, not a
        // zero.
        EXPECT_EQ(TfrmDVBase::GetXBoxObject(box, 0), QVariant());
        TfrmDVBase::ClearXBoxItems(box);
        EXPECT_EQ(TfrmDVBase::GetXBoxItemCount(box), 0);
    }
    QLabel label;
    EXPECT_THROW(TfrmDVBase::GetXBoxItemCount(&label), std::bad_cast);
}

// Sorting is a lasting state of the list box, not a single pass: it orders the items already there
// and also places those added afterwards.
TEST(DialogBaseHelpers, ASortedListBoxSortsItsItemsAndThoseAddedLater)
{
    QListWidget list;
    TfrmDVBase::SetXBoxItems(&list, {QStringLiteral("pear"), QStringLiteral("apple")});
    TfrmDVBase::SetListBoxSorted(&list);
    // The new item goes between "apple" and "pear", so its index is 1 and not 2. Its object must
    // travel with it, or the lookup at index 1 would not find 7.
    TfrmDVBase::XBoxItemsAddObject(&list, QStringLiteral("fig"), 7);
    EXPECT_EQ(TfrmDVBase::CreateXBoxItemsCopy(&list),
        (QStringList{QStringLiteral("apple"), QStringLiteral("fig"), QStringLiteral("pear")}));
    EXPECT_EQ(TfrmDVBase::GetXBoxObject(&list, 1), QVariant(7));
    QComboBox combo;
    EXPECT_THROW(TfrmDVBase::SetListBoxSorted(&combo), std::bad_cast);
}

// A tab sheet is addressed by its page widget alone. The helpers have to find the tab widget from
// the page, so a widget that is not itself a page is refused.
TEST(DialogBaseHelpers, PagesAndTabSheets)
{
    QTabWidget pages;
    auto* first = new QWidget;
    auto* second = new QWidget;
    pages.addTab(first, QStringLiteral("First"));
    pages.addTab(second, QStringLiteral("Second"));
    TfrmDVBase::SetPageControlActivePage(&pages, 1);
    EXPECT_EQ(TfrmDVBase::GetPageControlActivePageIndex(&pages), 1);
    EXPECT_EQ(TfrmDVBase::GetPageControlActivePage(&pages), second);
    // The second page is the active one here and the tab widget was never shown, yet the first
    // sheet counts as visible. The answer concerns the sheet's tab, not whether the page can be
    // seen at the moment.
    EXPECT_TRUE(TfrmDVBase::IsTabSheetVisible(first));
    // Hiding leaves the page in the tab widget: its index 0 is still valid for isTabVisible
    // afterwards, and the other sheet keeps its tab.
    TfrmDVBase::HideTabSheet(first);
    EXPECT_FALSE(TfrmDVBase::IsTabSheetVisible(first));
    EXPECT_FALSE(pages.isTabVisible(0));
    EXPECT_TRUE(TfrmDVBase::IsTabSheetVisible(second));
    // A control that is no page of a tab widget, even one inside a page, is of the wrong class.
    auto* inside = new QLabel(second);
    QWidget loose;
    EXPECT_THROW(TfrmDVBase::HideTabSheet(inside), std::bad_cast);
    EXPECT_THROW(TfrmDVBase::IsTabSheetVisible(&loose), std::bad_cast);
    EXPECT_THROW(TfrmDVBase::GetPageControlActivePage(&loose), std::bad_cast);
}

// The caption helper writes to whichever property the class shows as its caption: the text of
// buttons, labels and line edits, the title of a group box, and the window title of any other
// widget tried here.
TEST(DialogBaseHelpers, CaptionsTextsAndFonts)
{
    QPushButton button;
    QLabel label;
    QLineEdit edit;
    QGroupBox group;
    QWidget other;
    // The readers and the controls below are matched by position, so a control added to one array
    // needs its reader at the same place in the other, and the loop's bound of 5 has to follow.
    const std::function<QString()> read[] = {[&] { return button.text(); }, [&] { return label.text(); },
        [&] { return edit.text(); }, [&] { return group.title(); }, [&] { return other.windowTitle(); }};
    QWidget* controls[] = {&button, &label, &edit, &group, &other};
    for (int i = 0; i < 5; ++i) {
        const QString caption = QStringLiteral("caption %1").arg(i);
        TfrmDVBase::SetControlCaption(controls[i], caption);
        EXPECT_EQ(read[i](), caption) << i;
    }
    QComboBox combo;
    combo.addItem(QStringLiteral("chosen"));
    // These three classes share no base with a text() method, so the expected text is read through
    // the Qt property "text". It still holds the captions written by the loop above.
    for (QWidget* control : std::initializer_list<QWidget*>{&button, &label, &edit})
        EXPECT_EQ(TfrmDVBase::GetEditText(control), control->property("text").toString());
    EXPECT_EQ(TfrmDVBase::GetEditText(&combo), QStringLiteral("chosen"));
    // QFont compares what was asked for, not the face found for it, so this works where the named
    // font is not installed.
    QFont font(QStringLiteral("DejaVu Serif"), 13);
    edit.setFont(font);
    EXPECT_EQ(TfrmDVBase::GetEditFont(&edit), font);
}

// Start and length are kept as two separate values by the helpers, while both Qt classes store a
// caret and a selection. The order matters: the start is set first and the length then extends
// from it.
TEST(DialogBaseHelpers, SelectionOfLineAndPlainTextEdits)
{
    QLineEdit line(QStringLiteral("abcdef"));
    QPlainTextEdit plain(QStringLiteral("abcdef"));
    for (QWidget* edit : std::initializer_list<QWidget*>{&line, &plain}) {
        SCOPED_TRACE(edit->metaObject()->className());
        TfrmDVBase::SetEditSelStart(edit, 2);
        EXPECT_EQ(TfrmDVBase::GetEditSelStart(edit), 2);
        EXPECT_EQ(TfrmDVBase::GetEditSelLength(edit), 0);
        // Start 2 and length 3 select "cde" of "abcdef". The start must still read 2 although the
        // selection now reaches to 5.
        TfrmDVBase::SetEditSelLength(edit, 3);
        EXPECT_EQ(TfrmDVBase::GetEditSelStart(edit), 2);
        EXPECT_EQ(TfrmDVBase::GetEditSelLength(edit), 3);
        // Setting the start again drops the selection.
        TfrmDVBase::SetEditSelStart(edit, 1);
        EXPECT_EQ(TfrmDVBase::GetEditSelLength(edit), 0);
        TfrmDVBase::SetEditSelStart(edit, 2);
        TfrmDVBase::SetEditSelLength(edit, 3);
        // "cde" gives way to "XY", which makes "abXYf". The caret ends behind the new text, at 2 +
        // 2 = 4, with nothing selected.
        TfrmDVBase::SetEditSelText(edit, QStringLiteral("XY"));
        EXPECT_EQ(BaseFormEditText(edit), QStringLiteral("abXYf"));
        EXPECT_EQ(TfrmDVBase::GetEditSelStart(edit), 4);
        EXPECT_EQ(TfrmDVBase::GetEditSelLength(edit), 0);
        // Nothing selected: the text goes in at the caret.
        TfrmDVBase::SetEditSelText(edit, QStringLiteral("-"));
        EXPECT_EQ(BaseFormEditText(edit), QStringLiteral("abXY-f"));
        // Positions beyond the text stop at its end.
        TfrmDVBase::SetEditSelStart(edit, 100);
        TfrmDVBase::SetEditSelLength(edit, 100);
        EXPECT_EQ(TfrmDVBase::GetEditSelStart(edit), 6);
        EXPECT_EQ(TfrmDVBase::GetEditSelLength(edit), 0);
        // The text is now "abXY-f", six characters long. From 4 only "-f" is left, so a length of
        // 100 is cut to 2.
        TfrmDVBase::SetEditSelStart(edit, 4);
        TfrmDVBase::SetEditSelLength(edit, 100);
        EXPECT_EQ(TfrmDVBase::GetEditSelLength(edit), 2);
    }
    QLabel label;
    EXPECT_THROW(TfrmDVBase::GetEditSelStart(&label), std::bad_cast);
    EXPECT_THROW(TfrmDVBase::SetEditSelText(&label, QStringLiteral("x")), std::bad_cast);
}

// A window with a control of each family the theme setting concerns, and one it does not.
class TThemedWindow : public TfrmDVBase
{
public:
    // The controls are created before FormCreate is called, so that it finds them in place. The
    // viewer and the preview sit on a page inside the window, so the setting has to reach deeper
    // than the window's direct children.
    TThemedWindow()
    {
        Editor = new TDocViewEdit(this);
        auto* page = new QWidget(this);
        Viewer = new TDocView(page);
        Preview = new TDVPrintPreview(page);
        Button = new TDVOfficeRadioButton(this);
        Group = new TDVOfficeRadioGroup(this);
        // The group gets an item so that it is not empty when the setting arrives.
        Group->Items().Add()->SetCaption(QStringLiteral("item"));
        Edit = new QLineEdit(this);
        FormCreate();
    }
    // All the pointers belong to Qt's parent chain: the window deletes the controls, so nothing
    // here frees them. The line edit has no theme setting and must simply be passed over.
    TDocViewEdit* Editor;
    TDocView* Viewer;
    TDVPrintPreview* Preview;
    TDVOfficeRadioButton* Button;
    TDVOfficeRadioGroup* Group;
    QLineEdit* Edit;
};

TEST(DialogBaseHelpers, TheThemeSettingReachesViewersPreviewsAndImageRadioButtons)
{
    // Both values are tried, because a control whose own default happens to equal one of them
    // would pass that round without ever being reached.
    for (bool themes : {false, true}) {
        // The setting has to be written before the window is built, since the window's constructor
        // already calls FormCreate.
        TDVAControlPanel panel;
        panel.SetUseXPThemes(themes);
        TThemedWindow window;
        EXPECT_EQ(window.Editor->UseXPThemes(), themes);
        EXPECT_EQ(window.Viewer->UseXPThemes(), themes);
        EXPECT_EQ(window.Preview->UseXPThemes(), themes);
        EXPECT_EQ(window.Button->UseXPThemes(), themes);
        EXPECT_EQ(window.Group->UseXPThemes(), themes);
        // The setting can also be changed on a window that already exists; the viewer is checked
        // because it is not a direct child.
        window.ApplyUseXPThemes(!themes);
        EXPECT_EQ(window.Viewer->UseXPThemes(), !themes);
    }
    DVAFreeSettings();
}

// One function both answers questions and carries out commands. For the questions the result is
// the answer; for copy, cut, paste and undo it tells whether the command was carried out.
TEST(EditBoxCommands, QuestionsAndClipboardCommandsOnEachKindOfControl)
{
    QLineEdit line(QStringLiteral("hello world"));
    QPlainTextEdit plain(QStringLiteral("plain"));
    QComboBox editable;
    editable.setEditable(true);
    editable.setEditText(QStringLiteral("combo"));
    QComboBox fixed;
    fixed.addItem(QStringLiteral("item"));
    QLabel label(QStringLiteral("label"));
    const struct
    {
        // The table holds the answers expected before anything is selected. A combo box counts as
        // an edit box only while it is editable. A label and a null control are not handled, yet
        // they answer true about a selection, unlike the fixed combo box.
        QWidget* Control;
        bool Handled;
        bool Selection; // with nothing selected
    } controls[] = {{&line, true, false}, {&plain, true, false}, {&editable, true, false}, {&fixed, false, false},
        {&label, false, true}, {nullptr, false, true}};
    // An empty clipboard is needed for the paste question to be false for each control; text left
    // by an earlier test would turn it true.
    QGuiApplication::clipboard()->clear();
    for (const auto& c : controls) {
        SCOPED_TRACE(c.Control ? c.Control->metaObject()->className() : "none");
        EXPECT_EQ(EditControlCommand(c.Control, dvaecCanHandle), c.Handled);
        EXPECT_EQ(EditControlCommand(c.Control, dvaecHasSelection), c.Selection);
        EXPECT_FALSE(EditControlCommand(c.Control, dvaecCanPaste));
        EXPECT_FALSE(EditControlCommand(c.Control, dvaecCanUndo));
        // On a control that is not handled each of the four commands must report false. The
        // handled ones get their commands one by one below.
        if (!c.Handled) {
            for (TDVAEditCommand command : {dvaecCopy, dvaecCut, dvaecPaste, dvaecUndo})
                EXPECT_FALSE(EditControlCommand(c.Control, command)) << command;
        }
    }

    line.setSelection(0, 5);
    EXPECT_TRUE(EditControlCommand(&line, dvaecHasSelection));
    EXPECT_TRUE(EditControlCommand(&line, dvaecCopy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
    // With "hello" on the clipboard the paste question is now true even for the label, which
    // cannot take the text: this answer is not tied to whether the control is handled.
    EXPECT_TRUE(EditControlCommand(&label, dvaecCanPaste));
    // The combo box's edit box takes the paste and undoes it.
    editable.lineEdit()->setCursorPosition(5);
    EXPECT_TRUE(EditControlCommand(&editable, dvaecPaste));
    EXPECT_EQ(editable.currentText(), QStringLiteral("combohello"));
    EXPECT_TRUE(EditControlCommand(&editable, dvaecCanUndo));
    EXPECT_TRUE(EditControlCommand(&editable, dvaecUndo));
    EXPECT_EQ(editable.currentText(), QStringLiteral("combo"));
    // Cut from a plain-text edit.
    plain.selectAll();
    EXPECT_TRUE(EditControlCommand(&plain, dvaecHasSelection));
    // Cutting empties the edit and replaces the "hello" that the copy left on the clipboard. It
    // also gives the edit something to undo, which the text passed to its constructor did not.
    EXPECT_TRUE(EditControlCommand(&plain, dvaecCut));
    EXPECT_EQ(plain.toPlainText(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("plain"));
    EXPECT_TRUE(EditControlCommand(&plain, dvaecCanUndo));
}

} // namespace
