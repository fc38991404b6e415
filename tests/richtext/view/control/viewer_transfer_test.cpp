// The viewer's copy and drop entries: Ctrl+C copies the selection in the forms its options name, OnCopy adds to them, drag events reach the drop hooks (which refuse in the viewer), and a posted drag start leaves no drag behind.
#include "viewer_fixture.h"

#include "richtext/model/support/clipboard_formats.h"
#include "richtext/view/control/doc_view_messages.h"

#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace {

// Each test starts with two paragraphs and the word "before" on the clipboard. The clipboard is
// shared by the whole application, so setting it anew keeps one test's copy out of the next and
// makes an untouched clipboard recognisable.
class ViewerTransferTest : public ViewerTest
{
protected:
    ViewerTransferTest()
    {
        View->AddNL(QStringLiteral("ab"), 0, 0);
        View->AddNL(QStringLiteral("cd"), 0, 0);
        View->Format();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void PressCtrlC()
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
        // sendEvent returns after the key is handled, so the clipboard can be checked straight
        // away.
        QCoreApplication::sendEvent(View.get(), &key);
    }
    // The joined string keeps the order of the formats, so comparing it checks the order as well.
    static QString ClipboardFormats() { return QGuiApplication::clipboard()->mimeData()->formats().join(' '); }
};

TEST_F(ViewerTransferTest, CtrlCCopiesTheSelectionInTheDefaultForms)
{
    PressCtrlC();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "nothing selected";

    QStringList handed;
    View->OnCopy = [&handed](QMimeData* Data) {
        handed = Data->formats();
        // The handler runs first, so its own format leads the list expected below, and the
        // viewer's forms are added to the same data.
        Data->setData(QStringLiteral("application/x-pelmar-note"), "note");
    };
    View->SelectAll();
    PressCtrlC();
    EXPECT_TRUE(handed.isEmpty()) << "the handler runs before the forms are written";
    EXPECT_EQ(ClipboardFormats(),
        QStringList({"application/x-pelmar-note", DVClipboardMimeType(dvcfDVF), "text/plain", DVClipboardMimeType(dvcfRTF)})
            .join(' '));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab\r\ncd"));
    EXPECT_EQ(View->GetSelText(), QStringLiteral("ab\r\ncd"));
    EXPECT_EQ(View->GetSelTextA(), QByteArray("ab\r\ncd"));
}

TEST_F(ViewerTransferTest, OptionsChooseTheFormsAndNoneLeavesTheClipboardAlone)
{
    View->SelectAll();
    // With this one option the copy offers plain text and nothing else. With none, CopyDef answers
    // false and writes nothing.
    View->Options = TDVOptions{dvoAutoCopyText};
    EXPECT_TRUE(View->CopyDef());
    EXPECT_EQ(ClipboardFormats(), QStringLiteral("text/plain"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    View->Options = TDVOptions();
    EXPECT_FALSE(View->CopyDef());
    PressCtrlC();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // The options are still empty here: a copy that names its form does not depend on them.
    View->CopyRTF();
    EXPECT_EQ(ClipboardFormats(), DVClipboardMimeType(dvcfRTF));
}

// A viewer that takes text where it is dragged, as an editor does.
class TAcceptingView : public TDocView
{
public:
    bool OleCanAcceptFormat(const QString& MimeType) override { return MimeType == "text/plain"; }
    bool OleDragEnter(int X, int Y) override { return true; }
};

TEST_F(ViewerTransferTest, DragEventsReachTheDropHooksWhichRefuseInTheViewer)
{
    TAcceptingView accepting;
    for (TDocView* view : {View.get(), static_cast<TDocView*>(&accepting)}) {
        view->viewport()->setAcceptDrops(true);
        QMimeData data;
        data.setText(QStringLiteral("dropped"));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        // The drag offers both copy and move; the accepting view settles on copy, while the plain
        // viewer leaves the event refused with no action.
        EXPECT_EQ(enter.isAccepted(), view == &accepting);
        EXPECT_EQ(enter.dropAction(), view == &accepting ? Qt::CopyAction : Qt::IgnoreAction);
    }
    // Only a control that accepted the drag gets the drop; the hook inserts nothing in a viewer.
    QMimeData data;
    data.setText(QStringLiteral("dropped"));
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(accepting.viewport(), &drop);
    EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(View->DVData()->ItemCount(), 2);
}

TEST_F(ViewerTransferTest, APostedDragStartEndsTheDragItBegan)
{
    View->SelectAll();
    View->BeginOleDrag();
    // Delivers the posted start without running the whole event loop. Both checks matter: the drag
    // must be over, and the state it leaves must let another one begin.
    QCoreApplication::sendPostedEvents(View.get());
    EXPECT_FALSE(View->DVData()->IsDragging());
    EXPECT_TRUE(View->DVData()->CanStartDragging()) << "a later drag can start";
}

} // namespace
