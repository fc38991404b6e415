/*
 * Checks what a viewer does with mouse events itself and what it hands to its document. The
 * document is replaced by one that writes each call to a list of strings, so the order and
 * coordinates of calls can be compared as text. Time and pointer are under the test's control:
 * Timers.Advance runs the scroll timer, and Pointer answers when the viewer asks for the mouse
 * position. Work the viewer puts off arrives as posted events, which sendPostedEvents delivers on
 * demand.
 */
#include "viewer_fixture.h"

#include <QMouseEvent>

#include <vector>

namespace {

// A viewer document that records what the control hands it.
class TRecordingData : public TDocViewDVData
{
public:
    using TDocViewDVData::TDocViewDVData;
    std::vector<std::string> Calls;
    // The overrides record without calling the base class, so the document neither selects nor
    // drags. Whatever else happens in these tests is the work of the viewer. The text tells a
    // double click ("down2") from a press and adds "L" when the left button is in the shift state.
    void MouseDown(Qt::MouseButton, TShiftState Shift, int X, int Y) override
    {
        Calls.push_back(std::string(Shift.Contains(ssDouble) ? "down2 " : "down ") + (Shift.Contains(ssLeft) ? "L " : "")
            + std::to_string(X) + "," + std::to_string(Y));
    }
    void MouseMove(int X, int Y, TShiftState Shift) override
    {
        Calls.push_back(std::string("move ") + (Shift.Contains(ssLeft) ? "L " : "") + std::to_string(X) + ","
            + std::to_string(Y));
    }
    void MouseUp(Qt::MouseButton, TShiftState, int X, int Y) override
    {
        Calls.push_back("up " + std::to_string(X) + "," + std::to_string(Y));
    }
    void OnTimerScroll() override { Calls.push_back("timer"); }
    // Records the request instead of starting a system drag, which would take over the mouse.
    void DoDrag() override { Calls.push_back("drag"); }
};

class TRecordingView : public TDocView
{
public:
    // Called from this constructor so that the virtual GetDVDataClass below is the one used; the
    // cast in Data relies on it.
    TRecordingView() { CreateDocument(); }
    TRecordingData& Data() const { return static_cast<TRecordingData&>(*DVData()); }

protected:
    std::unique_ptr<TDocViewDVData> GetDVDataClass() override { return std::make_unique<TRecordingData>(this); }
};

// A left-button event; moves are made with the button held.
void Send(QWidget* Target, QEvent::Type Type, QPoint Pos)
{
    // Button names the one that changed and buttons those still held, so a move has no changed
    // button and a release has none held.
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(Type, QPointF(Pos), Target->mapToGlobal(QPointF(Pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &event);
}

} // namespace

class ViewerMouseTest : public ViewerTest
{
protected:
    ViewerMouseTest()
    {
        Rec = std::make_unique<TRecordingView>();
        Rec->SetTextBackend(std::make_shared<TFixedTextBackend>());
        Rec->SetTimerService(&Timers);
        Rec->SetStyle(&Sheet);
        Rec->setFrameStyle(QFrame::NoFrame);
        Rec->SetHScrollVisible(false);
        Rec->resize(200, 100);
        Rec->show();
        // The pointer stays where the test last put it.
        Rec->DVData()->OnGetMouseClientCoords = [this](QWidget*, int& X, int& Y) {
            X = Pointer.x();
            Y = Pointer.y();
        };
        for (int i = 0; i < 200; ++i)
            Rec->AddNL(QStringLiteral("line"), 0, 0);
        Rec->Format();
        // Starting at 100 leaves room in both directions: the largest movement in these tests is
        // 30 units, to 70 or 130.
        Rec->SetVScrollPos(100);
        // Formatting and scrolling may already have made the viewer call the document, so the list
        // is emptied before the test starts.
        Rec->Data().Calls.clear();
    }
    void Move(QPoint Pos)
    {
        // Set before the event is sent, so that a question about the pointer during its handling
        // gets the same position.
        Pointer = Pos;
        Send(Rec->viewport(), QEvent::MouseMove, Pos);
    }

    std::unique_ptr<TRecordingView> Rec;
    QPoint Pointer;
};

TEST_F(ViewerMouseTest, PressMoveAndReleaseReachTheDocumentInClientCoordinates)
{
    Send(Rec->viewport(), QEvent::MouseButtonPress, QPoint(12, 30));
    Move(QPoint(40, 31));
    Send(Rec->viewport(), QEvent::MouseButtonRelease, QPoint(40, 31));
    Send(Rec->viewport(), QEvent::MouseButtonDblClick, QPoint(40, 31));
    const std::vector<std::string> expected = {"down L 12,30", "move L 40,31", "up 40,31", "down2 L 40,31"};
    EXPECT_EQ(Rec->Data().Calls, expected);
    EXPECT_TRUE(Rec->DVData()->State.Contains(dvstDoNotTab));
}

TEST_F(ViewerMouseTest, AutoScrollMovesOneUnitAtFivePixelsOutsideAndTenAtTwentyFive)
{
    struct TCase
    {
        int Y;
        int Units;
    };
    const int h = Rec->viewport()->height();
    // Beyond the upper edge, 20 pixels still scroll one unit and 21 scroll ten, so the limit lies
    // between them. The same speeds are checked at 5 and 25 pixels below the lower edge, and a
    // pointer inside does not scroll.
    const TCase cases[] = {{-5, -1}, {-25, -10}, {h + 5, 1}, {h + 25, 10}, {h / 2, 0}, {-20, -1}, {-21, -10}};
    for (const TCase& c : cases) {
        Rec->SetVScrollPos(100);
        Send(Rec->viewport(), QEvent::MouseButtonPress, QPoint(20, 20));
        // The timer starts with the press, while the pointer is still inside; whether it scrolls
        // is decided at each tick.
        EXPECT_TRUE(Rec->ScrollTimerActive());
        EXPECT_EQ(Timers.Interval(1), 100);
        Move(QPoint(20, c.Y));
        Rec->Data().Calls.clear();
        Timers.Advance(100);
        EXPECT_EQ(Rec->VScrollPos(), 100 + c.Units) << c.Y;
        // Another 200 ms are two more ticks of 100, three in total: at -25 the position goes from
        // 100 to 90 and then to 70.
        Timers.Advance(200);
        EXPECT_EQ(Rec->VScrollPos(), 100 + 3 * c.Units) << c.Y;
        if (c.Units != 0) {
            // The document hears of the tick before any move that the scrolling generates, so
            // "timer" has to come first.
            EXPECT_EQ(Rec->Data().Calls.front(), "timer") << c.Y;
        }
        Send(Rec->viewport(), QEvent::MouseButtonRelease, QPoint(20, c.Y));
        EXPECT_FALSE(Rec->ScrollTimerActive());
        EXPECT_FALSE(Timers.IsActive(1));
    }
}

TEST_F(ViewerMouseTest, AutoScrollStaysOffWhileDisabledAndStopsWithClear)
{
    // This is a global switch, so it is turned back on below, before the second press; left off,
    // it would also affect later tests.
    DVAutoScrollEnabled = false;
    Send(Rec->viewport(), QEvent::MouseButtonPress, QPoint(20, 20));
    EXPECT_FALSE(Rec->ScrollTimerActive());
    DVAutoScrollEnabled = true;
    // Ends the first press, so that the next one starts from a released button.
    Send(Rec->viewport(), QEvent::MouseButtonRelease, QPoint(20, 20));
    Send(Rec->viewport(), QEvent::MouseButtonPress, QPoint(20, 20));
    EXPECT_TRUE(Rec->ScrollTimerActive());
    // Clear has to stop the timer by itself, since no release has been sent.
    Rec->Clear();
    EXPECT_FALSE(Rec->ScrollTimerActive());
    EXPECT_FALSE(Timers.IsActive(1));
}

TEST_F(ViewerMouseTest, ScrollingGeneratesAMoveAtTheStillPointerAndAPostedDragStartsLater)
{
    Pointer = QPoint(30, 40);
    Rec->SetVScrollPos(101);
    ASSERT_FALSE(Rec->Data().Calls.empty());
    // The move has no "L" because no button is held. Just the last call is compared, so others may
    // come before it.
    EXPECT_EQ(Rec->Data().Calls.back(), "move 30,40");
    // A drag start the document asks for runs later too.
    // Outside the view nothing moves.
    Rec->Data().Calls.clear();
    // The point is above the viewport, so the position changes without a move being passed to the
    // document.
    Pointer = QPoint(30, -4);
    Rec->SetVScrollPos(102);
    EXPECT_TRUE(Rec->Data().Calls.empty());

    Rec->DVData()->PostStartDrag();
    EXPECT_TRUE(Rec->Data().Calls.empty());
    // Delivers just the events posted to this viewer, which shows that the drag request was queued
    // there.
    QCoreApplication::sendPostedEvents(Rec.get());
    EXPECT_EQ(Rec->Data().Calls, std::vector<std::string>{"drag"});
}

TEST_F(ViewerMouseTest, DeferredEventsRaiseTheirHandlersOnceAndFreeTheirData)
{
    std::vector<std::string> raised;
    Rec->OnJump = [&](int id) { raised.push_back("jump " + std::to_string(id)); };
    Rec->OnDVDblClick = [&](const TDVRawByteString& w, int s) { raised.push_back("dbl " + w.toStdString() + std::to_string(s)); };
    Rec->OnClick = [&] { raised.push_back("click"); };
    auto jump = std::make_unique<TDVJumpMessageData>();
    jump->id = 7;
    auto dbl = std::make_unique<TDVDblClickMessageData>();
    dbl->ClickedWord = "word";
    dbl->StyleNo = 3;
    // The event takes over the data through the moved pointer, and after postEvent Qt owns the
    // event and deletes it once delivered. Neither may be touched here afterwards.
    QCoreApplication::postEvent(Rec.get(), new TDVDeferredEvent(std::move(jump)));
    QCoreApplication::postEvent(Rec.get(), new TDVDeferredEvent(std::move(dbl)));
    QCoreApplication::postEvent(Rec.get(), new TDVDeferredEvent(std::make_unique<TDVClickMessageData>(dvetClick)));
    // What was dragged onto a cell editor, and where its own drag ended, at points of the viewer.
    QObject source, target;
    Rec->OnDragDrop = [&](QObject* Source, int X, int Y) {
        raised.push_back((Source == &source ? "drop " : "drop? ") + std::to_string(X) + "," + std::to_string(Y));
    };
    Rec->OnEndDrag = [&](QObject* Target, int X, int Y) {
        raised.push_back((Target == &target ? "end " : "end? ") + std::to_string(X) + "," + std::to_string(Y));
    };
    // Both events use the same data type, and the event kind chooses the handler: Obj is the
    // source for a drop and the target for the end of a drag.
    for (const auto& [event, obj] : {std::pair{dvetDragDrop, &source}, std::pair{dvetEndDrag, &target}}) {
        auto dnd = std::make_unique<TDVDNDMessageData>(event);
        dnd->X = 11;
        dnd->Y = 12;
        dnd->Obj = obj;
        QCoreApplication::postEvent(Rec.get(), new TDVDeferredEvent(std::move(dnd)));
    }
    EXPECT_TRUE(raised.empty());
    // Events of equal priority are delivered in the order they were posted, which is the order of
    // the expected list. The double click joins word and style number without a space, giving "dbl
    // word3".
    QCoreApplication::sendPostedEvents(Rec.get());
    const std::vector<std::string> expected = {"jump 7", "dbl word3", "click", "drop 11,12", "end 11,12"};
    EXPECT_EQ(raised, expected);
}
