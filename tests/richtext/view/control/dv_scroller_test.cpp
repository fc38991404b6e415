// The scroller on its own: its bars after a document size, a position, a frame or a bar written
// before it is shown look as when written after it was painted.
#include "richtext/view/control/dv_scroller.h"

#include "tests/support/write_after_paint.h"

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

TEST(DVScrollerTest, WritesAfterPaintingShowAsWhenWrittenBefore)
{
    // A document 600 pixels wide and 50 units (500 pixels) high.
    const auto report = [](TDVScroller& s) { s.UpdateScrollBars(600, 50, true, true); };
    const struct
    {
        const char* What;
        bool Reported; // the document size was reported when the scroller was made
        std::function<void(TDVScroller&)> Write;
    } cases[] = {
        {"a document size", false, report},
        {"a document size and positions", false,
         [&](TDVScroller& s) {
             report(s);
             s.SetVScrollPos(20);
             s.SetHScrollPos(150);
         }},
        {"a frame", true, [](TDVScroller& s) { s.SetBorderStyle(TDVFrameStyle::bsSingle); }},
        {"no vertical bar", true, [](TDVScroller& s) { s.SetVScrollVisible(false); }},
        {"no horizontal bar", true, [](TDVScroller& s) { s.SetHScrollVisible(false); }},
        {"right to left", true, [](TDVScroller& s) { s.SetBiDiMode(dvbdRightToLeft); }},
    };
    for (const auto& c : cases) {
        const TWriteAfterPaint result = CompareWriteAfterPaint<TDVScroller>(
            [&](QWidget& Window) {
                auto* scroller = new TDVScroller(&Window);
                scroller->setGeometry(10, 10, 200, 120);
                if (c.Reported)
                    report(*scroller);
                return scroller;
            },
            c.Write);
        result.SaveForReview(QStringLiteral("scroller_write_%1").arg(c.What).replace(' ', '_'));
        EXPECT_EQ(result.PictureDifference(), 0) << c.What;
        EXPECT_EQ(result.ScreenDifference(), 0) << c.What;
        EXPECT_GT(result.WriteDifference(), 0) << c.What;
    }
}

// The page follows the client area: a size reported while the scroller was hidden is paged by the
// area the scroller has once shown, and by the area it has after every resize.
TEST(DVScrollerTest, PagesFollowTheClientArea)
{
    QWidget window;
    window.resize(300, 300);
    auto* scroller = new TDVScroller(&window);
    scroller->setGeometry(0, 0, 200, 120);
    scroller->UpdateScrollBars(600, 50, true, true);
    window.show();
    QApplication::processEvents();
    const auto expectPages = [&](const char* when) {
        EXPECT_EQ(scroller->VScrollPage(), scroller->viewport()->height() / scroller->VSmallStep()) << when;
        EXPECT_EQ(scroller->verticalScrollBar()->pageStep(), scroller->VScrollPage()) << when;
        EXPECT_EQ(scroller->horizontalScrollBar()->pageStep(), scroller->viewport()->width()) << when;
        EXPECT_EQ(scroller->HScrollMax(), 600 - scroller->viewport()->width()) << when;
    };
    expectPages("shown");
    scroller->resize(260, 200);
    expectPages("resized");
    EXPECT_EQ(scroller->AreaWidth(), 600);
    EXPECT_EQ(scroller->AreaHeight(), 50);
}
