// Each clipboard format pasted alone: text in a Unicode style and in an 8-bit one, a metafile with its size, a bitmap named after the text, picture files that keep their paths; which formats can be pasted; pictures that are links; the drag events that choose a drop's action.
#include "tests/richtext/edit/keys/key_fixture.h"
#include "tests/richtext/edit/keys/metafile_bytes.h"

#include "richtext/model/items/picture_items.h"
#include "richtext/model/support/clipboard_formats.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

// Runs the editor's paste, insert and drag code on mime data built in memory and compares the
// resulting items, properties and saved bytes. The tests that change the document save its bytes
// in `before`, put the caret inside "ab", paste, look at item 1 or the dump, and let
// ExpectOneUndoableGroup take the paste back. So the next paste starts from the same document and
// an empty undo list. Refused pastes come last in those tests, where unchanged bytes show that
// nothing got in.
class PasteFormatsTest : public KeyTest
{
protected:
    // A 6 x 4 picture as the clipboard's toolkit image.
    static QImage Picture()
    {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    }
    // Null when the item is not a picture, so callers assert on the result before they read
    // through it.
    const TDVGraphicItemInfo* PictureItem(int ItemNo) const
    {
        return dynamic_cast<const TDVGraphicItemInfo*>(Data().GetItem(ItemNo));
    }
    // The dvutInsert group a paste made is undone to Before.
    void ExpectOneUndoableGroup(const QByteArray& Before)
    {
        // Counts from the last ClearUndo, so it holds only if the paste is the single change since
        // then. A paste that split its work into two groups would give 2 here.
        EXPECT_EQ(UndoGroups(), 1);
        EXPECT_EQ(Edit->UndoAction(), dvutInsert);
        Undo();
        EXPECT_EQ(DVF(), Before);
        // Empties the list so that the next paste in the same test is again counted from zero.
        Edit->ClearUndo();
    }
};

} // namespace

TEST_F(PasteFormatsTest, TextGoesInInAUnicodeStyleOrInTheCodePageOfAnEightBitOne)
{
    // The charset of the 8-bit style decides which bytes the pasted characters become; with this
    // one the two Cyrillic letters have a byte each and the check mark has none.
    Sheet.TextStyles()[AnsiStyle].Charset = 204;
    // With no default Unicode style set, the pasted text takes style 0 of the text around it and
    // joins it in one item, as the dump below shows.
    Sheet.DefUnicodeStyle = -1;
    const QByteArray before = Build([&] { AddPara(QStringLiteral("ab")); });
    QMimeData mime;
    mime.setText(QStringLiteral("Пр✓"));
    // Offsets count from 1, so offset 2 of "ab" lies between the two letters.
    PlaceCaret(0, 2);
    EXPECT_TRUE(Edit->PasteText(mime));
    EXPECT_EQ(Dump(), "s0 p0 U \"aПр✓b\"");
    ExpectOneUndoableGroup(before);
    // In the 8-bit style: what its code page lacks becomes "?".
    PlaceCaret(0, 2);
    // PasteTextA writes in the current style. As that differs from style 0, "ab" is split and the
    // pasted text is item 1, between "a" and "b".
    Edit->SetCurTextStyleNo(AnsiStyle);
    EXPECT_TRUE(Edit->PasteTextA(mime));
    EXPECT_EQ(Data().GetItemTextW(1), QStringLiteral("Пр?"));
    // The stored form has one byte per character: CF and F0 for the letters, then the question
    // mark that replaced the check mark.
    EXPECT_EQ(Data().GetItemTextR(1), TDVRawByteString("\xCF\xF0?"));
    ExpectOneUndoableGroup(before);
    // No text, or read-only: false, and nothing changes.
    QMimeData none;
    none.setImageData(Picture());
    EXPECT_FALSE(Edit->PasteText(none));
    EXPECT_FALSE(Edit->PasteTextA(none));
    Edit->SetReadOnly(true);
    EXPECT_FALSE(Edit->PasteText(mime));
    EXPECT_FALSE(Edit->PasteTextA(mime));
    EXPECT_EQ(DVF(), before);
    // A refused paste must not leave an empty group behind, which would give the user an Undo that
    // does nothing.
    EXPECT_EQ(UndoGroups(), 0);
}

TEST_F(PasteFormatsTest, PicturesKeepTheirSizeNameAndFile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("one.png"));
    // The file has to exist on disk because PasteGraphicFiles reads the picture from it; the
    // folder is deleted when the test ends.
    ASSERT_TRUE(Picture().save(file));
    const QByteArray before = Build([&] { AddPara(QStringLiteral("ab")); });

    // A metafile of 1 x 0.5 inch: 96 x 48 pixels here, kept in the size properties; it has no units
    // per inch of its own and gets 1440.
    QMimeData metafile;
    // The size is in hundredths of a millimetre: 2540 is 25.4 mm, one inch, hence 96 pixels, and
    // 1270 is half of that, 48.
    metafile.setData(QStringLiteral("image/x-emf"), EnhancedMetafileBytes(2540, 1270));
    metafile.setText(QStringLiteral("chart"));
    PlaceCaret(0, 2);
    EXPECT_TRUE(Edit->PasteMetafile(metafile, true));
    const TDVGraphicItemInfo* item = PictureItem(1);
    ASSERT_NE(item, nullptr);
    // A picture's name is kept as its item text, so the clipboard's "chart" is read back from
    // there.
    EXPECT_EQ(Data().GetItemTextR(1), QByteArray("chart"));
    int width = 0, height = 0;
    EXPECT_TRUE(item->GetExtraIntProperty(dvepImageWidth, width));
    EXPECT_TRUE(item->GetExtraIntProperty(dvepImageHeight, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(96, 48));
    const auto* graphic = dynamic_cast<const TDVMetafileGraphic*>(item->AsImage());
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->Inch, 1440);
    // Undo takes the picture out of the document, so `item` and `graphic` must not be used after
    // this.
    ExpectOneUndoableGroup(before);

    // A bitmap named after the text only when asked.
    QMimeData bitmap;
    bitmap.setImageData(Picture());
    bitmap.setText(QStringLiteral("blue"));
    // Both rounds paste the same data, which holds text as well as an image; only the flag may
    // change the name.
    for (const bool textAsName : {true, false}) {
        PlaceCaret(0, 2);
        EXPECT_TRUE(Edit->PasteBitmap(bitmap, textAsName));
        ASSERT_NE(PictureItem(1), nullptr);
        EXPECT_EQ(Data().GetItemTextR(1), textAsName ? QByteArray("blue") : QByteArray());
        ExpectOneUndoableGroup(before);
    }

    // A picture file keeps its path when asked, in the group of the paste.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    for (const bool store : {true, false}) {
        PlaceCaret(0, 2);
        EXPECT_TRUE(Edit->PasteGraphicFiles(files, false, store));
        QString stored;
        ASSERT_NE(PictureItem(1), nullptr);
        // The property can be read in both rounds. Without storing, it is an empty string rather
        // than a failure.
        EXPECT_TRUE(PictureItem(1)->GetExtraStrProperty(dvespImageFileName, stored));
        EXPECT_EQ(stored, store ? file : QString());
        // Storing the path must not open a group of its own, or the count would be 2.
        ExpectOneUndoableGroup(before);
    }

    // Data without the format, or not a metafile: false, nothing changes.
    QMimeData broken;
    // The format is present but its bytes cannot be read, so the refusal has to come from parsing
    // the data and not from looking up the format.
    broken.setData(QStringLiteral("image/x-emf"), QByteArray("not a metafile"));
    EXPECT_FALSE(Edit->PasteMetafile(broken, false));
    EXPECT_FALSE(Edit->PasteMetafile(bitmap, false));
    // This data has a metafile and text but no image, and a metafile is not turned into a bitmap.
    EXPECT_FALSE(Edit->PasteBitmap(metafile, false));
    EXPECT_FALSE(Edit->PasteGraphicFiles(bitmap, false, true));
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(UndoGroups(), 0);
}

TEST_F(PasteFormatsTest, WhatCanBePasted)
{
    Build([&] { AddPara(QStringLiteral("ab")); });
    // No a.png is ever written here: a local file URL is enough for the files format to be
    // offered.
    QTemporaryDir folder;
    const struct
    {
        const char* Name;
        std::function<void(QMimeData&)> Fill;
        // The complete list for the case: a format left out of it must be refused. Plain text
        // counts as two formats.
        std::vector<TDVDragDropFormat> Formats;
    } cases[] = {
        {"text", [](QMimeData& m) { m.setText(QStringLiteral("t")); }, {dvddText, dvddUnicodeText}},
        {"a picture", [](QMimeData& m) { m.setImageData(Picture()); }, {dvddBitmap}},
        {"a metafile", [](QMimeData& m) { m.setData(QStringLiteral("image/x-emf"), EnhancedMetafileBytes(100, 100)); },
            {dvddMetafile}},
        {"files", [&](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(folder.filePath(QStringLiteral("a.png")))}); },
            {dvddFiles}},
        {"RTF", [](QMimeData& m) { m.setData(DVClipboardMimeType(dvcfRTF), "{\\rtf1 x}"); }, {dvddRTF}},
        {"DVF", [](QMimeData& m) { m.setData(DVClipboardMimeType(dvcfDVF), QByteArray(4, '\0')); }, {dvddDVF}},
        // A link is no format to paste.
        {"a link", [](QMimeData& m) { m.setUrls({QUrl(QStringLiteral("http://example.org/"))}); }, {}},
    };
    // dvddURL is in no case's list, so it is expected to be refused throughout, even for the link.
    const TDVDragDropFormat all[]
        = {dvddDVF, dvddRTF, dvddText, dvddUnicodeText, dvddBitmap, dvddMetafile, dvddURL, dvddFiles};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* mime = new QMimeData;
        c.Fill(*mime);
        // The clipboard takes ownership of the data, which is why it is allocated with new and not
        // deleted here.
        QGuiApplication::clipboard()->setMimeData(mime);
        for (const TDVDragDropFormat format : all) {
            const bool expected = std::find(c.Formats.begin(), c.Formats.end(), format) != c.Formats.end();
            EXPECT_EQ(Edit->CanPasteFormat(format), expected) << format;
        }
        EXPECT_EQ(Edit->CanPaste(), !c.Formats.empty());
        Edit->SetReadOnly(true);
        for (const TDVDragDropFormat format : all)
            EXPECT_FALSE(Edit->CanPasteFormat(format)) << format;
        // The editor is shared by all cases, so the next one needs it writable again.
        Edit->SetReadOnly(false);
    }
}

TEST_F(PasteFormatsTest, AHotPictureGoesInAsALink)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("ab")); });
    PlaceCaret(0, 2);
    EXPECT_TRUE(Edit->InsertHotPicture("go", std::make_unique<TDVBitmapGraphic>(Picture()), dvvaBaseline));
    // The picture splits "ab" into two text items and stands between them as an item with the
    // negative style -10, named "go".
    EXPECT_EQ(Dump(), "s0 p0 U \"a\"\ns-10 p0 S \"go\"\ns0 p0 SU \"b\"");
    ExpectOneUndoableGroup(before);
    Edit->SetReadOnly(true);
    EXPECT_FALSE(Edit->InsertHotPicture("go", std::make_unique<TDVBitmapGraphic>(Picture()), dvvaBaseline));
    EXPECT_EQ(DVF(), before);
}

TEST_F(PasteFormatsTest, TheDragEventsChooseTheDropsAction)
{
    Build([&] { AddPara(QStringLiteral("abcd")); });
    QMimeData mime;
    mime.setText(QStringLiteral("x"));
    std::vector<std::string> seen;
    // The handlers capture these by reference, so assigning to them later changes the answer of
    // the next drag without setting the handlers again.
    Qt::DropAction enterAction = Qt::CopyAction, overAction = Qt::CopyAction;
    Edit->OnOleDragEnter = [&](TCustomDocViewEdit* Sender, const QMimeData& Data, Qt::KeyboardModifiers, int X, int,
                               Qt::DropActions Possible, Qt::DropAction& Effect) {
        EXPECT_EQ(Sender, Edit.get());
        EXPECT_TRUE(Data.hasText());
        EXPECT_EQ(Possible, Qt::CopyAction | Qt::LinkAction);
        seen.push_back("enter " + std::to_string(X));
        Effect = enterAction;
    };
    Edit->OnOleDragOver = [&](TCustomDocViewEdit*, Qt::KeyboardModifiers, int X, int, Qt::DropActions,
                              Qt::DropAction& Effect) {
        seen.push_back("over " + std::to_string(X));
        Effect = overAction;
    };
    // Plays one whole drag: enter, a move 10 pixels to the right, then leave, so that the next
    // call starts a new drag. An event that was not accepted counts as IgnoreAction, whatever drop
    // action it still carries.
    const auto drag = [&](QPoint At) {
        QDragEnterEvent enter(At, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Edit->viewport(), &enter);
        const Qt::DropAction entered = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
        QDragMoveEvent move(At + QPoint(10, 0), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Edit->viewport(), &move);
        const Qt::DropAction moved = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(Edit->viewport(), &leave);
        return std::make_pair(entered, moved);
    };
    EXPECT_EQ(drag(QPoint(25, 8)), std::make_pair(Qt::CopyAction, Qt::CopyAction));
    // One call per event, in order, with X as sent to the viewport: 25, then 25 + 10. The log is
    // never cleared, so it is compared only after the first drag.
    EXPECT_EQ(seen, (std::vector<std::string>{"enter 25", "over 35"}));
    // The handlers make it a link, and then refuse the drop over the text.
    enterAction = Qt::LinkAction;
    overAction = Qt::IgnoreAction;
    EXPECT_EQ(drag(QPoint(25, 8)), std::make_pair(Qt::LinkAction, Qt::IgnoreAction));
    enterAction = Qt::IgnoreAction;
    // Only the answer to the enter event is checked; what the move gives after a refused enter is
    // left open.
    EXPECT_EQ(drag(QPoint(25, 8)).first, Qt::IgnoreAction);
}
