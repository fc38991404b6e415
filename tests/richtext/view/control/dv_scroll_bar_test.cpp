#include "richtext/view/control/dv_scroll_bar.h"

#include "richtext/view/control/custom_doc_view.h"

#include <QApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts the paint events a widget receives.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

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
        bar->setRange(0, lines - 10);
        bar->setPageStep(10);
    };
    struct TCase
    {
        const char* What;
        std::function<void()> Change;
        bool Repaints;
    };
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
        QApplication::processEvents();
        const QImage before = bar->grab().toImage();
        counter.Paints = 0;
        c.Change();
        QApplication::processEvents();
        EXPECT_EQ(counter.Paints > 0, c.Repaints) << c.What;
        // What the window shows of the bar is what painting it afresh gives.
        const QImage shown = window.screen()->grabWindow(window.winId(), 0, 0, 16, 200).toImage();
        const QImage fresh = bar->grab().toImage();
        EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) == fresh.convertToFormat(QImage::Format_RGB32)) << c.What;
        if (!c.Repaints) {
            EXPECT_EQ(bar->grab().toImage(), before) << c.What;
        }
    }
}

TEST(DVScrollBarTest, TheDocumentControlsScrollWithIt)
{
    TDocView view;
    EXPECT_NE(dynamic_cast<TDVScrollBar*>(view.verticalScrollBar()), nullptr);
    EXPECT_NE(dynamic_cast<TDVScrollBar*>(view.horizontalScrollBar()), nullptr);
}
