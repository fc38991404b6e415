/*
 * Compares TDVScrollBar with what its style paints, and checks how seldom it has to paint. One
 * helper counts paint events and another counts the handles a style is asked to draw. The tests
 * change range, page and value on a shown window, let the event loop deliver the pending paints,
 * and only then compare the pixels on screen with a fresh painting. A last check makes sure that
 * the document view uses this bar.
 */
#include "richtext/view/control/dv_scroll_bar.h"

#include "richtext/view/control/custom_doc_view.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace {

// Counts the paint events a widget receives.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        Paints += event->type() == QEvent::Paint;
        // Lets the event go on to the widget; true would swallow the paint being counted.
        return false;
    }
};

// A style that counts the times it paints a scroll bar's handle, and may paint the handle in a
// colour its position gives (a look the bar's pieces cannot give).
class TCountingStyle : public QProxyStyle
{
public:
    // A fixed base style keeps the look independent of the platform's own. QProxyStyle takes
    // ownership of it.
    explicit TCountingStyle(bool HandleByPosition)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
        , FHandleByPosition(HandleByPosition)
    {
    }
    // Mutable because the style's drawing methods are const.
    mutable int HandlePaints = 0;
    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* Painter,
        const QWidget* Widget) const override
    {
        QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(Option);
        // Calls that leave the handle out, or draw another control, are not counted.
        if (Control != CC_ScrollBar || !slider || !(slider->subControls & SC_ScrollBarSlider))
            return;
        ++HandlePaints;
        // Painted over the finished handle, three pixels in from its edges. The red part follows
        // the position: 425 gives 425 - 256 = 169, so a handle painted for one place is wrong at
        // most others.
        if (FHandleByPosition)
            Painter->fillRect(subControlRect(Control, Option, SC_ScrollBarSlider, Widget).adjusted(3, 3, -3, -3),
                QColor(slider->sliderPosition % 256, 90, 200));
    }

private:
    bool FHandleByPosition;
};

} // namespace

TEST(DVScrollBarTest, ShowsWhatItsStylePaintsWithoutAskingItForEveryHandle)
{
    for (const bool handleByPosition : {false, true})
        for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            SCOPED_TRACE(testing::Message() << (orientation == Qt::Horizontal ? "horizontal" : "vertical")
                                            << (handleByPosition ? ", a handle coloured by its place" : ""));
            // Declared before the window and the plain bar so that it outlives both: setStyle()
            // does not take ownership.
            TCountingStyle style(handleByPosition);
            QWidget window;
            window.resize(800, 600);
            const QRect place = orientation == Qt::Horizontal ? QRect(0, 560, 786, 14) : QRect(700, 0, 14, 586);
            auto* bar = new TDVScrollBar(orientation, &window);
            bar->setStyle(&style);
            bar->setGeometry(place);
            // The same bar as the toolkit paints it.
            QScrollBar plain(orientation);
            plain.setStyle(&style);
            plain.resize(place.size());
            window.show();
            // The fixed seed makes each run go through the same ranges and values.
            std::mt19937 random(7);
            int paintsOfOurs = 0;
            for (int step = 0; step < 60; ++step) {
                // A document widening a letter at a time, scrolled to its end, now and then elsewhere.
                const int maximum = 16 + 9 * step + int(random() % 3) * 400;
                // Steps 3, 10, 17 and so on jump to a random place from 0 to maximum; the others
                // stay at the end.
                const int value = step % 7 == 3 ? int(random() % (maximum + 1)) : maximum;
                for (QScrollBar* b : {static_cast<QScrollBar*>(bar), &plain}) {
                    b->setRange(0, maximum);
                    b->setPageStep(place.width() > place.height() ? place.width() : place.height());
                    b->setValue(value);
                }
                // Only paintings made while events are processed are counted. The plain bar is
                // never shown and is rendered further down, so its handles stay out of the sum.
                const int before = style.HandlePaints;
                QApplication::processEvents();
                paintsOfOurs += style.HandlePaints - before;
                // Reads the pixels on screen, so a repaint that was left out would show up as a
                // difference.
                const QImage shown = window.screen()
                                         ->grabWindow(window.winId(), place.x(), place.y(), place.width(), place.height())
                                         .toImage()
                                         .convertToFormat(QImage::Format_RGB32);
                QImage expected(place.size(), QImage::Format_RGB32);
                // The window's colour goes underneath, since the plain bar is rendered without a
                // background of its own.
                expected.fill(window.palette().window().color());
                {
                    QPainter painter(&expected);
                    plain.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
                }
                ASSERT_EQ(shown, expected) << "step " << step << ": maximum " << maximum << ", value " << value;
            }
            // Once the look is known the handles come from its pieces; a handle the pieces cannot
            // give is asked of the style every time.
            if (handleByPosition) {
                // Sixty steps, so an average of at least one handle asked of the style per step.
                EXPECT_GE(paintsOfOurs, 60);
            } else {
                EXPECT_LE(paintsOfOurs, 8);
            }
        }
}

// Pairs each change with whether it should cause a paint. With 20,000 lines on a bar 200 pixels
// high, one pixel stands for 100 lines or more, so a single line seldom moves the handle visibly.
TEST(DVScrollBarTest, IsRepaintedOnlyWhenAChangeMovesWhatItShows)
{
    QWidget window;
    window.resize(40, 200);
    auto* bar = new TDVScrollBar(Qt::Vertical, &window);
    bar->setGeometry(0, 0, 16, 200);
    window.show();
    TPaintCounter counter;
    bar->installEventFilter(&counter);
    // A document of 20,000 lines, 10 on a page, as the document controls set their bars.
    const auto setLines = [&](int lines) {
        // The maximum is the top line of the last page: 30 lines give 0 to 20, and 10 lines give 0
        // to 0, with nothing to scroll.
        bar->setRange(0, lines - 10);
        bar->setPageStep(10);
    };
    struct TCase
    {
        const char* What;
        std::function<void()> Change;
        bool Repaints;
    };
    // Each change starts from the state the one before it left, so the order is part of the test.
    const TCase cases[] = {
        {"a long document", [&] { setLines(20000); }, true},
        {"one line longer", [&] { setLines(20001); }, false},
        {"one line shorter", [&] { setLines(20000); }, false},
        {"down one line from the top", [&] { bar->setValue(1); }, true},
        {"down one more line", [&] { bar->setValue(2); }, false},
        {"a page of three lines", [&] { bar->setPageStep(3); }, false},
        {"to the end", [&] { bar->setValue(bar->maximum()); }, true},
        {"one line longer, left one line above the end", [&] { setLines(20001); }, true},
        {"a document of three pages", [&] { setLines(30); }, true},
        {"a document within its page", [&] { setLines(10); }, true},
    };
    for (const TCase& c : cases) {
        // Delivers paints still pending from earlier, which would otherwise count for this change.
        QApplication::processEvents();
        const QImage before = bar->grab().toImage();
        // Reset after grab(), which sends the bar a paint event of its own.
        counter.Paints = 0;
        c.Change();
        QApplication::processEvents();
        // Checked before the grabs below add to the count. Whether it painted matters, not how
        // often.
        EXPECT_EQ(counter.Paints > 0, c.Repaints) << c.What;
        // What the window shows of the bar is what painting it afresh gives.
        const QImage shown = window.screen()->grabWindow(window.winId(), 0, 0, 16, 200).toImage();
        const QImage fresh = bar->grab().toImage();
        EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) == fresh.convertToFormat(QImage::Format_RGB32)) << c.What;
        if (!c.Repaints) {
            // A change expected to cause no paint must also leave the look as it was; otherwise
            // the bar on screen would be out of date.
            EXPECT_EQ(bar->grab().toImage(), before) << c.What;
        }
    }
}

// The casts succeed only if the view created its bars as TDVScrollBar; a standard bar would give
// null.
TEST(DVScrollBarTest, TheDocumentControlsScrollWithIt)
{
    TDocView view;
    EXPECT_NE(dynamic_cast<TDVScrollBar*>(view.verticalScrollBar()), nullptr);
    EXPECT_NE(dynamic_cast<TDVScrollBar*>(view.horizontalScrollBar()), nullptr);
}
