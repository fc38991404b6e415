// What the window shows after an edit: once the events are handled, the pixels on the screen are those a fresh paint of the editor gives (no part of a line that an edit moved or shortened stays behind).
#include "tests/richtext/edit/keys/key_fixture.h"

#include <QDir>
#include <QScrollBar>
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
    // Saves a grab under PELMAR_SCREENSHOTS when it names a folder.
    static void Save(const QImage& Image, const QString& Name)
    {
        const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        EXPECT_TRUE(Image.save(folder + QLatin1Char('/') + Name));
    }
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

// Twenty lines selected with Shift+Down, then a key that drops the selection: the screen shows no
// trace of it, with the editor focused and not; Enter and Shift+Enter replace it by a paragraph or
// line break, as a typed character replaces it, Ctrl+Enter breaks the paragraph at the caret, and
// Backspace, Ctrl+Backspace and Ctrl+Delete delete it.
TEST_F(ScreenAfterEdit, AKeyThatDropsASelectionRepaintsWhatItCovered)
{
    const struct
    {
        const char* Name;
        int Code;
        Qt::KeyboardModifiers Modifiers;
        QString Text;
        // The texts of paragraphs 2 and 3 afterwards.
        QString Para2, Para3;
    } cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), QStringLiteral("li"), QStringLiteral("ne 22")},
        {"Enter of the keypad", Qt::Key_Enter, Qt::NoModifier, QStringLiteral("\r"), QStringLiteral("li"),
            QStringLiteral("ne 22")},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"), QStringLiteral("li ne 22"),
            QStringLiteral("line 23")},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"), QStringLiteral("line 2"),
            QStringLiteral("line 3")},
        {"a letter", Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), QStringLiteral("lixne 22"),
            QStringLiteral("line 23")},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), QString(), QStringLiteral("line 23")},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, QString(), QStringLiteral("line 22"), QStringLiteral("line 23")},
        {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, QString(), QStringLiteral("line 22"),
            QStringLiteral("line 23")},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, QString(), QStringLiteral("line 22"),
            QStringLiteral("line 23")},
    };
    Edit->resize(300, 400);
    for (const bool focused : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (focused ? ", focused" : ", not focused"));
            Edit->Clear();
            Build([&] {
                for (int p = 0; p < 40; ++p)
                    AddPara(QStringLiteral("line %1").arg(p));
            });
            if (focused) {
                Edit->activateWindow();
                Edit->setFocus();
            } else {
                Edit->clearFocus();
            }
            QApplication::processEvents();
            ASSERT_EQ(Edit->hasFocus(), focused);
            PlaceCaret(2, 3);
            for (int i = 0; i < 20; ++i)
                Key(Qt::Key_Down, Qt::ShiftModifier);
            QApplication::processEvents();
            ASSERT_TRUE(Data().SelectionExists(false, false));
            const bool saved = focused && c.Code == Qt::Key_Return && c.Modifiers == Qt::NoModifier;
            if (saved)
                Save(OnScreen(), QStringLiteral("enter_over_a_selection_before.png"));
            Key(c.Code, c.Modifiers, c.Text);
            QApplication::processEvents();
            EXPECT_FALSE(Data().SelectionExists(false, false));
            const QImage fresh = Fresh(), shown = OnScreen();
            if (saved)
                Save(shown, QStringLiteral("enter_over_a_selection_after.png"));
            const QRect stale = Difference(shown, fresh);
            EXPECT_TRUE(stale.isNull()) << "the screen differs from a fresh paint in " << stale.x() << "," << stale.y()
                                        << " " << stale.width() << "x" << stale.height();
            // The paragraphs' texts, a line break counting as a space.
            QStringList paragraphs;
            for (int i = 0; i < Data().ItemCount(); ++i) {
                const QString text = Data().GetItemTextW(i);
                if (Data().IsParaStart(i))
                    paragraphs << text;
                else
                    paragraphs.last() += (Data().GetItem(i)->BR() ? QStringLiteral(" ") : QString()) + text;
            }
            if (!c.Para2.isNull()) {
                ASSERT_GT(paragraphs.size(), 3);
                EXPECT_EQ(paragraphs[2], c.Para2);
                EXPECT_EQ(paragraphs[3], c.Para3);
            }
        }
}

// A word and a tab after it, the caret at the end of the word and nothing selected: Ctrl+Backspace
// removes the word, Backspace its last letter, Ctrl+Delete and Delete the tab, and once the events
// are handled the window shows what a fresh paint shows, focused and not.
TEST_F(ScreenAfterEdit, AKeyBeforeATabWithoutASelectionShowsWhatAFreshPaintShows)
{
    const struct
    {
        const char* Name;
        int Code;
        Qt::KeyboardModifiers Modifiers;
        // The texts of the paragraph's items afterwards.
        QStringList Texts;
    } cases[] = {
        {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, {QString()}},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, {QStringLiteral("en"), QString()}},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, {QStringLiteral("enr")}},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, {QStringLiteral("enr")}},
    };
    Edit->resize(674, 397);
    for (const bool focused : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (focused ? ", focused" : ", not focused"));
            Edit->Clear();
            Build([&] {
                AddPara(QStringLiteral("enr"));
                Edit->AddTab(0, -1);
            });
            if (focused) {
                Edit->activateWindow();
                Edit->setFocus();
            } else {
                Edit->clearFocus();
            }
            PlaceCaret(0, 4);
            QApplication::processEvents();
            ASSERT_EQ(Edit->hasFocus(), focused);
            ASSERT_FALSE(Data().SelectionExists(false, false));
            ASSERT_TRUE(ScreenShowsAFreshPaint()) << "before the key";
            Key(c.Code, c.Modifiers);
            QApplication::processEvents();
            EXPECT_TRUE(ScreenShowsAFreshPaint());
            QStringList texts;
            for (int i = 0; i < Data().ItemCount(); ++i)
                texts << (Data().GetItem(i)->StyleNo >= 0 ? Data().GetItemTextW(i) : QString());
            EXPECT_EQ(texts, c.Texts);
        }
}

} // namespace

// A word typed at the end of the last of forty numbered paragraphs until it is far wider than the
// window: each key scrolls the focused window sideways, and what the scroll uncovers and the line
// the key changed are painted apart. Once the events are handled (the scroll bar that comes shows
// on the next pass) the window shows what a fresh paint shows, focused and not.
TEST_F(ScreenAfterEdit, AWordGrowingPastTheWindowScrollsItSidewaysAndShowsWhatAFreshPaintShows)
{
    Edit->resize(300, 200);
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        Edit->Clear();
        QStringList lines;
        for (int p = 0; p < 40; ++p)
            lines << QStringLiteral("line %1").arg(p);
        BuildList(lines);
        if (focused) {
            Edit->activateWindow();
            Edit->setFocus();
        } else {
            Edit->clearFocus();
        }
        const int last = Data().ItemCount() - 1;
        PlaceCaret(last, Data().GetOffsAfterItem(last));
        QApplication::processEvents();
        for (int key = 0; key < 70; ++key) {
            Type(QStringLiteral("w"));
            QApplication::processEvents();
            const QRect stale = Difference(OnScreen(), Fresh());
            ASSERT_TRUE(stale.isNull()) << "after key " << key << " the screen differs from a fresh paint in "
                                        << stale.x() << "," << stale.y() << " " << stale.width() << "x"
                                        << stale.height();
        }
        // The caret is followed into view while the editor has the focus.
        if (focused) {
            EXPECT_GT(Edit->horizontalScrollBar()->value(), 300);
            Save(OnScreen(), QStringLiteral("a_word_growing_past_the_window.png"));
        }
    }
}
