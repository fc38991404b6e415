// The viewer's document operations beside building and storage: words at a point and their selection, the text copies, the key events, list markers made anew, formatted text, the RTF test of a stream, checkpoint positions, and the editor's vertical bar that stays while there is nothing to scroll.
#include "viewer_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/list_info.h"

#include <QBuffer>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

namespace {

// Gives the tests one document with two text styles that differ in storage, so each operation can
// be tried on UTF-16 and on 8-bit items side by side.
class ViewerOperationsTest : public ViewerTest
{
protected:
    ViewerOperationsTest()
    {
        // Style 0 holds UTF-16 text, AnsiStyle 8-bit text in the document's code page.
        AnsiStyle = Sheet.TextStyles().Count();
        // The count was read before Add, so it is the index of the style added here.
        TFontInfo& ansi = Sheet.TextStyles().Add();
        ansi.Unicode = false;
        ansi.Size = 8;
        View->resize(300, 100);
    }
    int AnsiStyle = 0;
};

} // namespace

// The fixed backend's characters are 10 pixels wide; the text starts at the margin, x 5.
TEST_F(ViewerOperationsTest, WordsAtAPointInEveryFormAndTheirSelection)
{
    View->AddNL(QStringLiteral("hello мир"), 0, 0);
    View->AddNL(QStringLiteral("привет world"), AnsiStyle, 0);
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    View->AddPictureEx("chart", std::make_unique<TDVBitmapGraphic>(image), 0, dvvaBaseline);
    View->Format();
    // ItemNo is -1 where the point hits no item; Ansi is the same word after conversion to the
    // code page.
    struct TCase
    {
        const char* Name;
        QPoint At;
        QString Word;
        QByteArray Ansi;
        int ItemNo;
    };
    // One byte a character, written as escapes so that the expected bytes do not depend on the
    // encoding of the source.
    const QByteArray ansiMir = QByteArray("\xEC\xE8\xF0");
    const QByteArray ansiPrivet = QByteArray("\xEF\xF0\xE8\xE2\xE5\xF2");
    // A point picks the character at (x - 5) / 10: x 75 gives index 7, inside "мир", and x 55
    // gives index 5, the space.
    const TCase cases[] = {
        {"a word of UTF-16 text", {75, 10}, QStringLiteral("мир"), ansiMir, 0},
        {"a word of 8-bit text", {25, 20}, QStringLiteral("привет"), ansiPrivet, 1},
        {"a picture: its name", {15, 35}, QStringLiteral("chart"), QByteArray("chart"), 2},
        {"the space between words", {55, 10}, QString(), QByteArray(), 0},
        {"below every item", {25, 90}, QString(), QByteArray(), -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomDVFormattedData* data = nullptr;
        // Neither a valid item nor the -1 expected for a miss, so a call that leaves the output
        // untouched fails the check.
        int itemNo = -2;
        QString word;
        View->GetWordAt(c.At.x(), c.At.y(), data, itemNo, word);
        EXPECT_EQ(itemNo, c.ItemNo);
        // Without an item under the point the test makes no claim about the data pointer.
        if (c.ItemNo >= 0) {
            EXPECT_EQ(data, View->DVData());
        }
        EXPECT_EQ(word, c.Word);
        EXPECT_EQ(View->GetWordAtW(c.At.x(), c.At.y()), c.Word);
        EXPECT_EQ(View->GetWordAt(c.At.x(), c.At.y()), c.Word);
        // The 8-bit form is asked of both kinds of text, so for item 0 it has to be converted from
        // UTF-16.
        EXPECT_EQ(View->GetWordAtA(c.At.x(), c.At.y()), c.Ansi);
    }

    View->SelectWordAt(75, 10);
    EXPECT_EQ(View->GetSelTextW(), QStringLiteral("мир"));
    // A picture has no characters to choose from; it is selected from offset 0, before it, to
    // offset 1, after it.
    View->SelectWordAt(15, 35);
    int startNo, startOffs, endNo, endOffs;
    View->GetSelectionBounds(startNo, startOffs, endNo, endOffs, true);
    EXPECT_EQ(QList<int>({startNo, startOffs, endNo, endOffs}), QList<int>({2, 0, 2, 1})) << "the picture whole";
    // Cleared first, so that the last check can only see a selection made by the call just before
    // it.
    View->Deselect();
    View->SetAllowSelection(false);
    View->SelectWordAt(75, 10);
    EXPECT_FALSE(View->SelectionExists());
}

TEST_F(ViewerOperationsTest, TheTextCopiesPutTheTextOrWhatTheCodePageKeepsOfIt)
{
    View->AddNL(QStringLiteral("Жук 日本"), 0, 0);
    View->Format();
    // Text offsets count from 1 and name places between characters: 1 is before the first and 7
    // after the sixth of this six-character text.
    View->SetSelectionBounds(0, 1, 0, 7);
    ASSERT_TRUE(View->SelectionExists());
    EXPECT_EQ(View->GetSelText(), QStringLiteral("Жук 日本"));
    View->CopyTextW();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Жук 日本"));
    // This copy goes through the code page: the Cyrillic letters survive, and each of the two
    // characters it lacks becomes a question mark.
    View->CopyTextA();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Жук ??"));
    // The list is compared whole, so a text copy that also offered another format would fail.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
}

TEST_F(ViewerOperationsTest, KeyEventsComeBeforeTheViewerAndCanKeepAKeyFromIt)
{
    // Enough lines to overflow the window; otherwise the page key could not move the position in
    // either half of the test.
    AddLines(30);
    View->Format();
    QStringList heard;
    // The key comes by reference, and a handler that sets it to 0 keeps it from the viewer. Only
    // Page Down is withheld here; A goes on to the press event.
    View->OnKeyDown = [&](int& Key, Qt::KeyboardModifiers) {
        heard << QStringLiteral("down %1").arg(Key);
        if (Key == Qt::Key_PageDown)
            Key = 0;
    };
    View->OnKeyPress = [&](QChar& Key) { heard << QStringLiteral("press %1").arg(Key); };
    View->OnKeyUp = [&](int& Key, Qt::KeyboardModifiers) { heard << QStringLiteral("up %1").arg(Key); };
    // A second viewer takes the handlers over with the others.
    TDocView other;
    other.AssignEvents(*View);
    // Both viewers append to the same list, because the handlers capture it by reference; it is
    // emptied for each viewer.
    for (TCustomDocView* viewer : {static_cast<TCustomDocView*>(View.get()), static_cast<TCustomDocView*>(&other)}) {
        heard.clear();
        QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(viewer, &pageDown);
        // The event carries the text "a", which is what the press handler receives; Page Down
        // carries none and leaves only its "down" entry.
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(viewer, &a);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(viewer, &release);
        EXPECT_EQ(heard.join(", "),
            QStringLiteral("down %1, down %2, press a, up %2").arg(int(Qt::Key_PageDown)).arg(int(Qt::Key_A)));
    }
    EXPECT_EQ(View->VScrollPos(), 0) << "the page key was kept from the viewer";
    // The same key without the handler now scrolls, which shows that the position stayed at 0
    // because of the handler.
    View->OnKeyDown = nullptr;
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(View.get(), &pageDown);
    EXPECT_GT(View->VScrollPos(), 0);
}

TEST_F(ViewerOperationsTest, ListMarkersAreMadeAnewFromTheirListStyles)
{
    // The reference is kept because the test changes the format string through it once the markers
    // exist.
    TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
    level.ListType = dvlstDecimal;
    level.FormatString = QStringLiteral("%0:s.");
    View->AddNL(QStringLiteral("one"), 0, 0);
    View->AddNL(QStringLiteral("two"), 0, 0);
    // The marker goes in as an item of its own before "one", which moves "two" from index 1 to 2;
    // hence the 2 in the next call.
    View->SetListMarkerInfo(0, 0, 0, 1, 0, false);
    View->SetListMarkerInfo(2, 0, 0, 1, 0, false);
    View->Format();
    // Reads the stored strings of the marker items in document order and skips the text items
    // between them.
    const auto markers = [&] {
        QStringList texts;
        for (int i = 0; i < View->ItemCount(); ++i)
            if (auto* marker = dynamic_cast<TDVMarkerItemInfo*>(View->GetItem(i)))
                texts << marker->DisplayString;
        return texts.join(' ');
    };
    ASSERT_EQ(markers(), QStringLiteral("1. 2."));
    // Markers hold their finished text, so a changed list style does not reach them until
    // RefreshListMarkers rebuilds it.
    level.FormatString = QStringLiteral("(%0:s)");
    EXPECT_EQ(markers(), QStringLiteral("1. 2.")) << "until they are made anew";
    View->RefreshListMarkers();
    EXPECT_EQ(markers(), QStringLiteral("(1) (2)"));
}

TEST_F(ViewerOperationsTest, FormattedTextTheRTFTestOfAStreamAndCheckpointPositions)
{
    // The arguments fill the %s places in order, and %% leaves a single percent sign.
    View->AddFmt(QStringLiteral("%s of %s, 100%%"), {QStringLiteral("3"), QStringLiteral("7")}, 0, 0);
    View->AddNL(QStringLiteral("second"), 0, 0);
    View->SetCheckpointInfo(1, 0, QStringLiteral("second"), false);
    View->Format();
    EXPECT_EQ(View->GetItemText(0), QStringLiteral("3 of 7, 100%"));
    // The same checkpoint is reached by its index and by its name, and both ways must give one
    // position.
    EXPECT_EQ(View->GetCheckpointY(0), View->GetCheckpointYEx(View->FindCheckpointByName(QStringLiteral("second"))));
    EXPECT_GT(View->GetCheckpointY(0), 0);
    EXPECT_THROW(View->GetCheckpointY(1), EDocViewError) << "no second checkpoint";

    struct TCase
    {
        QByteArray Bytes;
        qint64 From;
        bool Rtf;
    };
    // The test starts at the current position, so the second case is RTF only from offset 2. The
    // third ends right after "rtf" and is refused.
    const TCase cases[] = {{"{\\rtf1 x}", 0, true}, {"ab{\\rtf1 x}", 2, true}, {"{\\rtf", 0, false}, {"text", 0, false}};
    for (const TCase& c : cases) {
        QBuffer buffer;
        buffer.setData(c.Bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(c.From);
        EXPECT_EQ(TCustomDocView::IsRTFStream(buffer), c.Rtf) << c.Bytes.constData();
        // The stream is left at its beginning even when the test started at 2; a caller that needs
        // the old offset must seek to it again.
        EXPECT_EQ(buffer.pos(), 0) << c.Bytes.constData();
    }
}
