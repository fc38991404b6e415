// Dragging the selection out of a shown viewer with mouse events: half the drag distance starts the drag, which carries DVF, RTF and text.
#include "viewer_fixture.h"

#include "richtext/model/support/clipboard_formats.h"

#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

namespace {

// A viewer document that keeps what a drag would hand the system instead of starting one.
class TDragCaptureData : public TDocViewDVData
{
public:
    using TDocViewDVData::TDocViewDVData;
    int Drags = 0;
    QStringList Formats;
    QString Text;
    bool HasDVF = false;
    bool HasRTF = false;

    // Data is destroyed when this returns, so whatever the tests look at has to be copied out
    // here. Returning Qt::IgnoreAction makes the viewer see a drag that was cancelled.
    Qt::DropAction ExecuteDrag(std::unique_ptr<QMimeData> Data, Qt::DropActions) override
    {
        ++Drags;
        Formats = Data->formats();
        Text = Data->text();
        HasDVF = !Data->data(DVClipboardMimeType(dvcfDVF)).isEmpty();
        HasRTF = Data->data(DVClipboardMimeType(dvcfRTF)).startsWith("{\\rtf");
        return Qt::IgnoreAction;
    }
};

class TDragCaptureView : public TDocView
{
public:
    // The document is created here, once the object is a TDragCaptureView, because a virtual call
    // made from the base constructor would not reach the GetDVDataClass below.
    TDragCaptureView() { CreateDocument(); }
    // The cast holds because GetDVDataClass makes the document a TDragCaptureData; change the two
    // together.
    TDragCaptureData& Data() const { return static_cast<TDragCaptureData&>(*DVData()); }

protected:
    std::unique_ptr<TDocViewDVData> GetDVDataClass() override { return std::make_unique<TDragCaptureData>(this); }
};

class ViewerDrag : public ViewerTest
{
protected:
    ViewerDrag()
    {
        TSystemMetrics metrics = TSystemMetrics::Fixed();
        // Half of 10 is 5 pixels, so a move of 4 stays a click and a move of 5 starts the drag.
        metrics.DragThreshold = 10;
        SetSystemMetrics(metrics);
        Sheet.SelectionMode = dvsmChar;
        Sheet.LineSelectCursor = -1;
        Dragged = std::make_unique<TDragCaptureView>();
        Dragged->SetTextBackend(std::make_shared<TFixedTextBackend>());
        Dragged->SetTimerService(&Timers);
        Dragged->SetStyle(&Sheet);
        Dragged->setFrameStyle(QFrame::NoFrame);
        Dragged->resize(200, 100);
        Dragged->show();
        Dragged->AddNL(QStringLiteral("hello world"), 0, 0);
        Dragged->Format();
        QApplication::processEvents();
    }
    // The viewer uses Sheet and Timers, which belong to the base fixture, so it has to go before
    // they do.
    ~ViewerDrag() override { Dragged.reset(); }
    // Sends the event straight to the viewport and returns after it was handled. Y is fixed at 10,
    // inside the first line, which spans 5 to 15. Button is the one that changed and Buttons are
    // those held down, so a move passes Qt::NoButton with the left button held.
    void Send(QEvent::Type Type, int AX, Qt::MouseButton Button, Qt::MouseButtons Buttons)
    {
        const QPointF p(AX, 10);
        QMouseEvent event(Type, p, Dragged->viewport()->mapToGlobal(p), Button, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(Dragged->viewport(), &event);
    }

    std::unique_ptr<TDragCaptureView> Dragged;
};

} // namespace

TEST_F(ViewerDrag, HalfTheDragDistanceFromTheSelectionDragsDVFRTFAndText)
{
    // "hello" selected; the press is on its third letter (x 25..35).
    Dragged->SetSel(0, 5);
    const int x = 28;
    Send(QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton);
    // 28 + 4 = 32 and 28 + 5 = 33 both lie on the pressed letter, so the distance decides and not
    // a change of letter.
    Send(QEvent::MouseMove, x + 4, Qt::NoButton, Qt::LeftButton);
    // Delivers posted events before the count is read; otherwise a drag started too early would go
    // unnoticed.
    QApplication::processEvents();
    EXPECT_EQ(Dragged->Data().Drags, 0) << "less than half the drag distance is still a click";

    Send(QEvent::MouseMove, x + 5, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Dragged->Data().Drags, 0) << "the drag starts from a posted event, not inside the move";
    QApplication::processEvents();
    ASSERT_EQ(Dragged->Data().Drags, 1);
    // Joining the names checks their order too: DVF first, then RTF, with plain text last.
    EXPECT_EQ(Dragged->Data().Formats.join(' '),
        QStringList({DVClipboardMimeType(dvcfDVF), DVClipboardMimeType(dvcfRTF), "text/plain"}).join(' '));
    EXPECT_TRUE(Dragged->Data().HasDVF);
    EXPECT_TRUE(Dragged->Data().HasRTF);
    EXPECT_EQ(Dragged->Data().Text, QStringLiteral("hello"));
    EXPECT_FALSE(Dragged->DVData()->IsDragging()) << "the cancelled drag is over";

    // The release that follows a cancelled drag must not count as a click, which would drop the
    // selection.
    Send(QEvent::MouseButtonRelease, x + 5, Qt::LeftButton, Qt::NoButton);
    int lower = -1, upper = -1;
    Dragged->GetSel(lower, upper);
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(0, 5)) << "a cancelled drag keeps the selection";
}

TEST_F(ViewerDrag, ADragOutOfTheViewerRunsWithTheDragObjectItsViewerMakes)
{
    // A viewer that makes its drag objects itself and keeps what they carry.
    class TOwnDragView : public TDocView
    {
    public:
        int Made = 0;
        // A QPointer turns null when its object is deleted, so the checks after DoDrag can tell
        // that the drag object still exists before they read its parent and its data.
        QPointer<QDrag> Last;
        std::unique_ptr<QDrag> GetDVDropSourceClass() override
        {
            ++Made;
            // The base class builds the drag object; this override just counts it and remembers
            // its address, and ownership passes on to the caller.
            std::unique_ptr<QDrag> drag = TDocView::GetDVDropSourceClass();
            Last = drag.get();
            return drag;
        }
    };
    TOwnDragView view;
    view.SetTextBackend(std::make_shared<TFixedTextBackend>());
    view.SetStyle(&Sheet);
    view.AddNL(QStringLiteral("dragged text"), 0, 0);
    view.Format();
    view.SelectAll();
    // Starts the drag directly, without mouse events, so neither the distance nor the posted start
    // plays a part here.
    view.DVData()->DoDrag();
    EXPECT_EQ(view.Made, 1);
    ASSERT_FALSE(view.Last.isNull());
    EXPECT_EQ(view.Last->parent(), &view);
    EXPECT_EQ(view.Last->mimeData()->text(), QStringLiteral("dragged text"));
    // The drag is over: another may start.
    EXPECT_FALSE(view.DVData()->IsDragging());
}
