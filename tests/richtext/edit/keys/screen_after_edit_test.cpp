// What the window shows after an edit: once the events are handled, the pixels on the screen are those a fresh paint of the editor gives (no part of a line that an edit moved or shortened stays behind).
#include "tests/richtext/edit/keys/key_fixture.h"

#include <QScreen>
#include <QWindow>

namespace {

class ScreenAfterEdit : public KeyTest
{
protected:
    // The window as the screen shows it (the offscreen screen reads the window's backing store,
    // without painting it again).
    QImage OnScreen() const
    {
        const QImage window = Edit->screen()->grabWindow(Edit->window()->winId()).toImage();
        return window.copy(Edit->rect()).convertToFormat(QImage::Format_RGB32);
    }
    QImage Fresh() const { return Edit->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The bounds of the pixels in which two pictures of one size differ.
    static QRect Difference(const QImage& A, const QImage& B)
    {
        QRect bounds;
        for (int y = 0; y < A.height(); ++y)
            for (int x = 0; x < A.width(); ++x)
                if (A.pixel(x, y) != B.pixel(x, y))
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }
};

TEST_F(ScreenAfterEdit, ShowsWhatAFreshPaintShows)
{
    struct TCase
    {
        const char* Name;
        std::function<void()> Edit;
    };
    // Paragraph 2 is "ab cd2"; its offset 5 lies between "c" and "d".
    const TCase cases[] = {
        {"Backspace shortens the line", [this] { Key(Qt::Key_Backspace); }},
        {"Delete shortens the line", [this] { Key(Qt::Key_Delete); }},
        {"Ctrl+Backspace removes a word", [this] { Key(Qt::Key_Backspace, Qt::ControlModifier); }},
        {"Enter moves the lines below", [this] { Key(Qt::Key_Return); }},
        {"a letter lengthens the line", [this] { Type(QStringLiteral("x")); }},
        {"Enter then Backspace joins the lines again",
            [this] {
                Key(Qt::Key_Return);
                Key(Qt::Key_Backspace);
            }},
        {"a selection deleted across paragraphs",
            [this] {
                Data().SetSelectionBounds(2, 5, 4, 3);
                Key(Qt::Key_Delete);
            }},
        {"bold on a selection",
            [this] {
                Data().SetSelectionBounds(2, 1, 2, 5);
                Edit->ApplyTextStyle(1);
            }},
        {"a list on three paragraphs",
            [this] {
                const int list = AddNumberedList();
                Data().SetSelectionBounds(2, 1, 4, 3);
                Edit->ApplyListStyle(list, 0, 1, false, false);
            }},
        {"undo and redo of Enter",
            [this] {
                Key(Qt::Key_Return);
                Undo();
                Redo();
            }},
    };
    Sheet.TextStyles()[1].Style.Include(TFontStyle::fsBold);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->Clear();
        Build([&] {
            for (int p = 0; p < 8; ++p)
                AddPara(QStringLiteral("ab cd%1").arg(p));
        });
        PlaceCaret(2, 5);
        QApplication::processEvents();
        c.Edit();
        QApplication::processEvents();
        const QImage fresh = Fresh();
        const QRect stale = Difference(OnScreen(), fresh);
        EXPECT_TRUE(stale.isNull()) << "the screen differs from a fresh paint in " << stale.x() << "," << stale.y()
                                    << " " << stale.width() << "x" << stale.height();
    }
}

} // namespace
