// The editor control: its defaults, read-only mode, the change protocol, undo and redo with the group types commands leave, posted requests, the update lock, Tab and Return, and drops.
#include "richtext/edit/edit_fixture.h"

#include "platform/cursors.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/support/clipboard_formats.h"
#include "richtext/model/text/unicode_text.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The tests compare the bytes of DVF() taken before and after a command to tell whether it touched
// the document, and the growth of Beeps to tell whether it was refused. Item numbers in the tests
// follow the order in which the builders add items.
class EditorControlTest : public EditTest
{
protected:
    // "abc" and a 40 x 30 picture in one paragraph, then "def".
    QByteArray BuildSample()
    {
        // The items are numbered 0 ("abc"), 1 (the picture) and 2 ("def"), and the tests address
        // them by these numbers. The bytes returned serve as the reference state that an Undo must
        // bring back.
        return Build([this] {
            AddPara(QStringLiteral("abc"));
            AddPicture(40, 30);
            AddPara(QStringLiteral("def"));
        });
    }
    // A shown, active window holding an editor above a line edit.
    struct TForm
    {
        // The window is held by value and owns the two widgets as its children, so the pointers
        // below are not deleted by hand and are valid only as long as the form.
        QWidget Window;
        TDocViewEdit* Editor = nullptr;
        QLineEdit* After = nullptr;
    };
    void ShowForm(TForm& Form)
    {
        auto* layout = new QVBoxLayout(&Form.Window);
        Form.Editor = new TDocViewEdit(&Form.Window);
        // Created after the editor, so it comes next in Qt's default tab order and is where a Tab
        // that leaves the editor lands.
        Form.After = new QLineEdit(&Form.Window);
        layout->addWidget(Form.Editor);
        layout->addWidget(Form.After);
        Form.Editor->SetTextBackend(std::make_shared<TFixedTextBackend>());
        Form.Editor->SetStyle(&Sheet);
        Form.Window.show();
        // A widget has the focus only in the active window, so without the activation and the
        // events processed after it the hasFocus() checks of the tests would fail.
        Form.Window.activateWindow();
        QApplication::setActiveWindow(&Form.Window);
        QApplication::processEvents();
    }
    // Sends a key press straight to the target and tells whether it was taken; false means that
    // nobody accepted it, the parents it was passed on to included. The event carries no text, so
    // the answer depends on the key code alone.
    bool SendKey(QWidget* Target, int Key)
    {
        QKeyEvent event(QEvent::KeyPress, Key, Qt::NoModifier);
        QCoreApplication::sendEvent(Target, &event);
        return event.isAccepted();
    }
};

TEST_F(EditorControlTest, DefaultsOfTheEditor)
{
    EXPECT_EQ(Edit->Cursor, crIBeam);
    EXPECT_EQ(Edit->EditorOptions, (TDVEditorOptions{dvoCtrlJumps, dvoWantTabs}));
    EXPECT_EQ(Edit->AcceptDragDropFormats, TDVDragDropFormats::FromBits(191));
    EXPECT_FALSE(Edit->AcceptDragDropFormats.Contains(dvddURL));
    EXPECT_EQ(Edit->UndoLimit(), -1);
    EXPECT_EQ(Edit->CustomCaretInterval(), 0);
    EXPECT_EQ(Edit->TabNavigation(), dvtnNone);
    EXPECT_FALSE(Edit->KeyboardScroll());
    EXPECT_TRUE(Edit->Flags.Contains(dvflRootEditor));
    EXPECT_FALSE(Edit->Flags.Contains(dvflUseJumps));
    EXPECT_FALSE(Edit->Flags.Contains(dvflUseExternalLeading));
    EXPECT_EQ(Edit->LiveSpellingMode, dvlspOnChange);
    EXPECT_FALSE(Edit->ReadOnly());
    EXPECT_FALSE(Edit->Modified());
    EXPECT_EQ(Edit->RootEditor(), Edit.get());
    EXPECT_EQ(Edit->TopLevelEditor(), Edit.get());
    // The drop target is registered: drops reach the window.
    EXPECT_TRUE(Edit->viewport()->acceptDrops());

    // Setting no navigation is allowed. It stands outside the try block, so an exception here
    // would fail the test.
    Edit->SetTabNavigation(dvtnNone);
    try {
        Edit->SetTabNavigation(dvtnTab);
        FAIL() << "an editor took Tab navigation";
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "Not supported in editor");
    }
    // The refused value was not stored: the setting reads as before the exception.
    EXPECT_EQ(Edit->TabNavigation(), dvtnNone);
}

// The caret's item, its offset and style, and the current text style resolved through the
// paragraph's default where the stored one stands for it.
TEST_F(EditorControlTest, TheCurrentItemAndTheCurrentTextStyleAtTheCaret)
{
    // An empty document gets its empty paragraph when its item's style is asked.
    EXPECT_EQ(Edit->CurItemNo(), -1);
    EXPECT_EQ(Edit->CurItemStyle(), 0);
    // Asking for the style has a side effect, so the order matters: the item number is -1 before
    // the question and 0 after it, while asking for the number alone creates nothing.
    EXPECT_EQ(Data().ItemCount(), 1);
    EXPECT_EQ(Edit->CurItemNo(), 0);

    // The empty paragraph just created must go, so that the items built next are numbered from 0
    // as the table expects.
    Data().Clear();
    // Taken before the style is added, the count is the index the new style will get.
    const int paraNo = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().DefStyleNo = AnsiStyle;
    Build([&] {
        AddPara(QStringLiteral("abc"));
        AddPicture(40, 30);
        AddPara(QStringLiteral("default"), dvsDefStyle, paraNo);
    });
    struct TCase
    {
        int ItemNo, Offs, ItemStyle, TextStyle, ActualTextStyle;
    };
    // The picture has an item style but leaves the current text style at 0. The last item is
    // stored with dvsDefStyle: its item style and the current text style come out as AnsiStyle,
    // the default of its paragraph style, while the actual one stays the stored dvsDefStyle.
    const TCase cases[] = {
        {0, 2, 0, 0, 0},
        {1, 1, dvsPicture, 0, 0},
        {2, 4, AnsiStyle, AnsiStyle, dvsDefStyle},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ItemNo);
        DVPlaceCaretAtItem(Data(), c.ItemNo, c.Offs);
        EXPECT_EQ(Edit->CurItemNo(), c.ItemNo);
        EXPECT_EQ(Edit->OffsetInCurItem(), c.Offs);
        EXPECT_EQ(Edit->CurItemStyle(), c.ItemStyle);
        EXPECT_EQ(Edit->CurTextStyleNo(), c.TextStyle);
        EXPECT_EQ(Edit->ActualCurTextStyleNo(), c.ActualTextStyle);
    }
}

TEST_F(EditorControlTest, ReadOnlyBeepsAndLeavesTheDocumentAsItWas)
{
    BuildSample();
    // Something to undo, so that a refused Undo is told from an empty history.
    Edit->BeginUndoGroup(dvutPara);
    // An output of Do_Para that the test has no use for; Format is not called here.
    bool fullReformat = false;
    Data().Do_Para(2, 2, fullReformat, 1);
    Edit->Change();
    // Change() has marked the document as modified. Clearing the mark lets the check after the
    // commands show that none of them set it again.
    Edit->SetModified(false);
    const QByteArray before = DVF();
    Edit->SetReadOnly(true);
    int changes = 0;
    Edit->OnChange = [&] { ++changes; };

    // Each entry must beep exactly once. Some first move the selection, which is allowed in a
    // read-only editor and does not show in the compared bytes.
    struct
    {
        const char* Name;
        std::function<void()> Run;
    } commands[] = {
        {"BeforeChange", [&] { EXPECT_FALSE(Edit->BeforeChange(false)); }},
        {"CanChange", [&] { EXPECT_FALSE(Edit->CanChange()); }},
        {"Undo", [&] { Edit->Undo(); }},
        {"Redo", [&] { Edit->Redo(); }},
        {"DeleteSelection", [&] {
             Edit->SelectAll();
             Edit->DeleteSelection();
         }},
        {"ResizeItem", [&] { Data().ResizeItem(1, 80, 60); }},
        {"BeforeInserting", [&] {
             // Equal ends make an empty selection, a caret between "a" and "b", so the refusal
             // concerns the insertion and not the deletion of selected text.
             Data().SetSelectionBounds(0, 2, 0, 2);
             EXPECT_FALSE(Edit->BeforeInserting());
         }},
    };
    for (const auto& c : commands) {
        const int beeps = Beeps;
        c.Run();
        EXPECT_EQ(Beeps, beeps + 1) << c.Name;
        EXPECT_EQ(DVF(), before) << c.Name;
    }
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(Edit->Modified());
    // The refused Undo took nothing off the history: the paragraph group can still be undone and
    // nothing has moved to the redo side.
    EXPECT_EQ(Edit->UndoAction(), dvutPara);
    EXPECT_EQ(Edit->RedoAction(), dvutNone);

    // Selected whole, the picture gets no handles while read-only; they come back with editing.
    Data().SetSelectionBounds(1, 0, 1, 1);
    // Even a direct request creates no handles while read-only. Afterwards SetReadOnly alone
    // creates and removes them, as the picture stays selected and CreateResizer is not called
    // again.
    Data().CreateResizer();
    EXPECT_EQ(Data().Resizer(), nullptr);
    Edit->SetReadOnly(false);
    EXPECT_NE(Data().Resizer(), nullptr);
    Edit->SetReadOnly(true);
    EXPECT_EQ(Data().Resizer(), nullptr);
}

TEST_F(EditorControlTest, OnChangingAndNothingToUndoRefuseWithABeepAndNoChangeEvent)
{
    const QByteArray before = BuildSample();
    int changes = 0;
    Edit->OnChange = [&] { ++changes; };
    bool allow = false;
    // The handler reads allow by reference, so changing the variable later turns its veto into
    // consent without a new handler.
    Edit->OnChanging = [&](bool& CanEdit) { CanEdit = allow; };
    EXPECT_FALSE(Edit->BeforeChange(true));
    Edit->SelectAll();
    Edit->DeleteSelection();
    // One beep for BeforeChange and one for DeleteSelection. With consent, BeforeChange(true) is
    // silent, then Undo and Redo each beep on an empty history, which makes four.
    EXPECT_EQ(Beeps, 2);
    EXPECT_EQ(DVF(), before);

    allow = true;
    EXPECT_TRUE(Edit->BeforeChange(true));
    Edit->Undo();
    Edit->Redo();
    EXPECT_EQ(Beeps, 4);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(Edit->Modified());
}

// A paragraph style change of item 2 as a command of the given group would record it.
void ChangeParaStyle(TDVEditDVData& Data)
{
    // The document must have at least three items. The caller opens the undo group before this
    // call and calls Change() after it; this function does neither.
    bool fullReformat = false;
    Data.Do_Para(2, 2, fullReformat, 1);
}

TEST_F(EditorControlTest, UndoActionIsTheTypeOfTheGroupTheCommandOpened)
{
    const QByteArray before = Build([this] {
        AddPara(QStringLiteral("abc"));
        AddPicture(40, 30);
        AddPara(QStringLiteral("def"));
        // The control becomes item 3, the number ResizeControl uses below. The move hands it over,
        // so the test must not use the pointer afterwards.
        auto control = std::make_unique<QLineEdit>();
        control->resize(50, 20);
        Edit->AddControlExTag("box", std::move(control), -1, dvvaBaseline, 0);
    });
    struct
    {
        const char* Name;
        std::function<void()> Run;
        TDVUndoType Type;
        QString Caption;
    } commands[] = {
        {"BeginUndoGroup", [&] {
             Edit->BeginUndoGroup(dvutPara);
             ChangeParaStyle(Data());
             Edit->Change();
         }, dvutPara, {}},
        {"BeginUndoCustomGroup", [&] {
             Edit->BeginUndoCustomGroup(QStringLiteral("Mark the answer"));
             ChangeParaStyle(Data());
             Edit->Change();
         }, dvutCustom, QStringLiteral("Mark the answer")},
        {"ResizeItem", [&] { Data().ResizeItem(1, 62, 32); }, dvutModifyItem, {}},
        {"ResizeControl", [&] { Edit->ResizeControl(3, 80, 30); }, dvutModifyItem, {}},
        {"insertion", [&] {
             // An insertion goes in three steps: BeforeInserting asks for permission and prepares,
             // InsertSomething puts the item at the caret, AfterInserting finishes. The ASSERT
             // leaves only this lambda, and the checks in the loop still run.
             Data().SetSelectionBounds(0, 2, 0, 2);
             ASSERT_TRUE(Edit->BeforeInserting());
             TDVRawByteString text;
             QString error;
             Data().InsertSomething(std::make_unique<TDVBreakItemInfo>(&Data()), text, false, false, false, error);
             Edit->AfterInserting();
         }, dvutInsert, {}},
    };
    for (const auto& c : commands) {
        // Each command starts with an empty history and a clear modified mark. That is why
        // dvutNone after a single Undo proves that the command left one group and not several.
        Edit->ClearUndo();
        Edit->SetModified(false);
        c.Run();
        const QByteArray after = DVF();
        EXPECT_NE(after, before) << c.Name;
        EXPECT_TRUE(Edit->Modified()) << c.Name;
        EXPECT_EQ(Edit->UndoAction(), c.Type) << c.Name;
        EXPECT_EQ(Edit->UndoName(), c.Caption) << c.Name;
        EXPECT_EQ(Edit->RedoAction(), dvutNone) << c.Name;
        Edit->Undo();
        EXPECT_EQ(DVF(), before) << c.Name << ": one Undo reverses the whole command";
        EXPECT_EQ(Edit->UndoAction(), dvutNone) << c.Name;
        EXPECT_EQ(Edit->RedoAction(), c.Type) << c.Name;
        Edit->Redo();
        EXPECT_EQ(DVF(), after) << c.Name;
        // Back to the starting document, since the next command is compared with the same
        // reference bytes and resizes the same items.
        Edit->Undo();
    }
    // A beep would mean a refused command or an Undo or Redo that found nothing to do.
    EXPECT_EQ(Beeps, 0);
}

TEST_F(EditorControlTest, PostedUndoAndRedoRunFromTheEventLoop)
{
    const QByteArray before = BuildSample();
    Edit->BeginUndoGroup(dvutPara);
    ChangeParaStyle(Data());
    Edit->Change();
    const QByteArray after = DVF();
    // The event queue takes ownership of the event, so it is allocated with new and never deleted
    // here.
    QCoreApplication::postEvent(Edit.get(), new TDVEditorUndoEvent());
    EXPECT_EQ(DVF(), after) << "nothing happens before the event loop runs";
    // Delivers just the events posted to this editor, at once, without running the rest of the
    // event loop.
    QCoreApplication::sendPostedEvents(Edit.get());
    EXPECT_EQ(DVF(), before);
    QCoreApplication::postEvent(Edit.get(), new TDVEditorRedoEvent());
    QCoreApplication::sendPostedEvents(Edit.get());
    EXPECT_EQ(DVF(), after);
}

TEST_F(EditorControlTest, UpdatesStayOffUntilTheLastEndUpdate)
{
    BuildSample();
    // The calls nest by a count: two begins make 2, the first end leaves 1 with updates still off,
    // the second reaches 0 and turns them on. The extra end must stop at 0, or a later BeginUpdate
    // would start from a negative count.
    Edit->BeginUpdate();
    Edit->BeginUpdate();
    EXPECT_FALSE(Edit->updatesEnabled());
    Edit->EndUpdate();
    EXPECT_FALSE(Edit->updatesEnabled());
    EXPECT_EQ(Edit->LockCount(), 1);
    Edit->EndUpdate();
    EXPECT_TRUE(Edit->updatesEnabled());
    EXPECT_EQ(Edit->LockCount(), 0);
    Edit->EndUpdate();
    EXPECT_EQ(Edit->LockCount(), 0) << "an unmatched EndUpdate changes nothing";
}

TEST_F(EditorControlTest, TabStaysInTheEditorUnderWantTabsAndReturnGoesToTheWindowWithoutReturns)
{
    TForm form;
    ShowForm(form);
    TDocViewEdit* editor = form.Editor;
    QLineEdit* after = form.After;

    for (const bool wantTabs : {true, false}) {
        editor->EditorOptions.Set(dvoWantTabs, wantTabs);
        // The focus is set anew in each pass, so that both start from the editor whatever the Tab
        // before did.
        editor->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(editor->hasFocus());
        // The key goes to whichever widget holds the focus, as a real key press would.
        SendKey(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(editor->hasFocus(), wantTabs);
        EXPECT_EQ(after->hasFocus(), !wantTabs);
    }

    // The last pass left the focus in the line edit. By default Return is accepted; the option
    // added next makes the editor ignore both Return and Enter.
    editor->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(SendKey(editor, Qt::Key_Return));
    editor->EditorOptions.Include(dvoDoNotWantReturns);
    EXPECT_FALSE(SendKey(editor, Qt::Key_Return)) << "Return is left to the window";
    EXPECT_FALSE(SendKey(editor, Qt::Key_Enter));
}

// Undo and Redo asked from outside the editor (a toolbar, a menu) give the editor the focus back,
// with something to undo or redo and with nothing (a beep, the document unchanged).
TEST_F(EditorControlTest, UndoAndRedoGiveTheEditorTheFocusWithOrWithoutHistory)
{
    TForm form;
    ShowForm(form);
    TDocViewEdit* editor = form.Editor;
    QLineEdit* other = form.After;
    // Three lines, because ChangeParaStyle works on item 2.
    for (const char* text : {"abc", "def", "ghi"})
        editor->AddNL(QString::fromLatin1(text), 0, 0);
    editor->Format();
    // The order of the cases matters, as they share one history: the first finds it empty, the
    // second records a change and undoes it, the third redoes that change, and the fourth finds
    // nothing left to redo.
    const struct
    {
        const char* Name;
        bool Redo, History;
    } cases[] = {{"nothing to undo", false, false}, {"undo", false, true}, {"redo", true, true},
        {"nothing to redo", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.History && !c.Redo) {
            editor->BeginUndoGroup(dvutPara);
            ChangeParaStyle(*editor->EditDVData());
            editor->Change();
        }
        // Checks the state of the history before the command runs, so that a case cannot pass for
        // the wrong reason.
        ASSERT_EQ((c.Redo ? editor->RedoAction() : editor->UndoAction()) != dvutNone, c.History);
        // The focus has to be elsewhere first, or finding it in the editor afterwards would prove
        // nothing.
        other->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(other->hasFocus());
        const int beeps = Beeps;
        if (c.Redo)
            editor->Redo();
        else
            editor->Undo();
        QApplication::processEvents();
        EXPECT_TRUE(editor->hasFocus());
        EXPECT_EQ(Beeps - beeps, c.History ? 0 : 1);
    }
}

// The editor keeps the keys it types and moves with, whatever its scrolling setting, and leaves
// to the window those it does nothing with: Esc (a dialog's cancel button) and the function keys
// (F1 asks the window's help).
TEST_F(EditorControlTest, KeysTheEditorDoesNothingWithGoOnToTheWindow)
{
    // With keyboard scrolling off, the arrow and page keys below are kept for moving the caret and
    // not for scrolling.
    ASSERT_FALSE(Edit->KeyboardScroll());
    // Tab and Return are kept because of the default options, dvoWantTabs being set and
    // dvoDoNotWantReturns not. Shift and Caps Lock pressed alone do nothing in the editor and are
    // passed on.
    const struct
    {
        int Key;
        bool Kept;
    } cases[] = {{Qt::Key_A, true}, {Qt::Key_Left, true}, {Qt::Key_PageDown, true}, {Qt::Key_Backspace, true},
        {Qt::Key_Delete, true}, {Qt::Key_Return, true}, {Qt::Key_Tab, true}, {Qt::Key_Escape, false},
        {Qt::Key_F1, false}, {Qt::Key_F12, false}, {Qt::Key_Shift, false}, {Qt::Key_CapsLock, false}};
    for (const auto& c : cases)
        EXPECT_EQ(SendKey(Edit.get(), c.Key), c.Kept) << QKeySequence(c.Key).toString().toStdString();
    // A handler that takes Esc keeps it from the window.
    Edit->OnKeyDown = [](int& Key, Qt::KeyboardModifiers) {
        // Setting the key to 0 marks it as used up, and the event then counts as accepted.
        if (Key == Qt::Key_Escape)
            Key = 0;
    };
    EXPECT_TRUE(SendKey(Edit.get(), Qt::Key_Escape));
}

TEST_F(EditorControlTest, DropsOfAcceptedFormatsShowTheDropCaretWhereInsertingIsPossible)
{
    BuildSample();
    // A list of files is accepted although dvddURL is not among the default formats. The last case
    // repeats the first in a read-only editor, so that only the mode can cause the refusal.
    struct
    {
        const char* Name;
        QString MimeType;
        bool ReadOnly;
        bool Accepted;
    } cases[] = {
        {"text", QStringLiteral("text/plain"), false, true},
        {"document", DVClipboardMimeType(dvcfDVF), false, true},
        {"files", QStringLiteral("text/uri-list"), false, true},
        {"HTML", DVClipboardMimeType(dvcfHTML), false, false},
        {"unknown", QStringLiteral("application/x-unknown"), false, false},
        {"text, read-only", QStringLiteral("text/plain"), true, false},
    };
    for (const auto& c : cases) {
        Edit->SetReadOnly(c.ReadOnly);
        QMimeData data;
        // A single byte is no valid document or file list, so the answer at entry depends on the
        // name of the format and not on the content.
        data.setData(c.MimeType, QByteArray("x"));
        // The event only points to the data, which must outlive it. It is sent to the viewport,
        // the widget of a scroll area that receives drags.
        QDragEnterEvent enter(QPoint(20, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Edit->viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.Accepted) << c.Name;
        EXPECT_EQ(!Data().GetDragDropCaretRect().isEmpty(), c.Accepted) << c.Name;
        // A refused drag gets no leave event here, so the two checks below also demand that the
        // refused entry itself left no caret and no record behind.
        if (c.Accepted) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(Edit->viewport(), &leave);
        }
        EXPECT_TRUE(Data().GetDragDropCaretRect().isEmpty()) << c.Name;
        EXPECT_EQ(Data().GetDragDropCaretInfo(), nullptr) << c.Name << ": the record goes with the drag";
    }
}

} // namespace

namespace {

// Counts the paint events of a widget and the region each one painted.
class TPaintCounter : public QObject
{
public:
    // Qt drops the filter by itself when either object is destroyed, so the counter may go before
    // the widget it watches.
    explicit TPaintCounter(QWidget* Widget) { Widget->installEventFilter(this); }
    int Paints = 0;
    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint) {
            ++Paints;
            Painted += static_cast<QPaintEvent*>(Event)->region();
        }
        // False lets the event go on to the widget, which still paints as usual while being
        // counted.
        return false;
    }
};

} // namespace

// Mended: the insertion command repainted the whole view at once, so that a caller whose update
// followed painted every typed character twice.
TEST_F(EditorControlTest, AnInsertionPaintsOnlyWhatItChangedAndOnlyOnceTheEventLoopRuns)
{
    // Twelve paragraphs give the view lines below the edited one, without which the limit on the
    // painted height would say little.
    Edit->resize(300, 200);
    Build([this] {
        for (int i = 1; i <= 12; ++i)
            AddPara(QStringLiteral("paragraph %1").arg(i));
    });
    // Paints still pending from the building must be done before the counter is attached, or they
    // would be counted as the insertion's.
    QApplication::processEvents();
    TPaintCounter counter(Edit->viewport());
    Data().SetSelectionBounds(0, 3, 0, 3);
    ASSERT_TRUE(Edit->BeforeInserting());
    TDVRawByteString text = DVUWideToRaw(QStringLiteral("x"));
    QString error;
    ASSERT_TRUE(Data().InsertSomething(Data().CreateTextItem(0, 0, false, false, 0), text, true, false, true, error));
    Edit->AfterInserting();
    // Zero shows that the insertion only asked for an update. An immediate repaint would be
    // counted here, and a second one after the events are processed.
    EXPECT_EQ(counter.Paints, 0) << "nothing is painted before the event loop runs";
    QApplication::processEvents();
    EXPECT_EQ(counter.Paints, 1);
    // The bounding rectangle covers all that was painted: it must reach the first line, where the
    // letter went in, and stay under half the viewport's height.
    const QRect changed = counter.Painted.boundingRect();
    EXPECT_TRUE(changed.contains(QPoint(20, 10))) << "the first line";
    EXPECT_LT(changed.height(), Edit->viewport()->height() / 2) << "the lines below did not change";
}

// The editor keeps its vertical bar, disabled, while there is nothing to scroll; a viewer hides it.
// The editor goes to PELMAR_SCREENSHOTS when it names a folder.
TEST_F(EditorControlTest, TheVerticalBarStaysDisabledWhileThereIsNothingToScroll)
{
    Build([this] { AddPara(QStringLiteral("short")); });
    QApplication::processEvents();
    EXPECT_TRUE(Edit->verticalScrollBar()->isVisible());
    EXPECT_FALSE(Edit->verticalScrollBar()->isEnabled());
    // Without the variable the picture is skipped and the checks are the same.
    if (const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS"); !folder.isEmpty()) {
        EXPECT_TRUE(Edit->grab().save(folder + QStringLiteral("/editor_short_document.png")));
    }
    for (int i = 0; i < 30; ++i)
        AddPara(QStringLiteral("line %1").arg(i));
    // Adding paragraphs does not lay them out; the scroll range follows from Format, so it is
    // called after the additions and again after Clear.
    Format();
    QApplication::processEvents();
    EXPECT_TRUE(Edit->verticalScrollBar()->isEnabled());
    Data().Clear();
    Format();
    QApplication::processEvents();
    EXPECT_TRUE(Edit->verticalScrollBar()->isVisible());
    EXPECT_FALSE(Edit->verticalScrollBar()->isEnabled());

    TDocView viewer;
    viewer.SetStyle(&Sheet);
    viewer.resize(200, 100);
    viewer.AddNL(QStringLiteral("short"), 0, 0);
    // The viewer has to be shown: isVisible() is false for the children of a hidden window, and
    // the last check would then hold whatever the viewer did with its bar.
    viewer.show();
    viewer.Format();
    QApplication::processEvents();
    EXPECT_FALSE(viewer.verticalScrollBar()->isVisible());
}
