// Pasting and dropping into the editor: DVF fragments joined with the text around, damaged fragments, the order of formats, picture and text files, drops onto the own selection, moves and refusals, each one undo step.
#include "tests/richtext/edit/keys/key_fixture.h"

#include "richtext/edit/paste/mime_text.h"
#include "richtext/model/support/clipboard_formats.h"

#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

namespace {

// The helpers play the other side of a paste or a drag: DVFBlock makes the data another editor
// would offer, PointOf turns a text position into a mouse position, and Drop sends the drag events
// there. Tests then compare the saved document before and after, so an undo has to restore it byte
// for byte.
class PasteDropTest : public KeyTest
{
protected:
    // The DVF block of a document of Paragraphs (each a list of (text, style) items), as the
    // clipboard carries it: a 4-byte length, then the bytes.
    QByteArray DVFBlock(const std::vector<std::vector<std::pair<QString, int>>>& Paragraphs)
    {
        // A separate editor writes the fragment, so the one under test keeps its document,
        // selection and undo list. Both use the same Sheet, which makes a style number mean the
        // same style on both sides.
        TDocViewEdit source;
        source.SetStyle(&Sheet);
        for (const auto& para : Paragraphs) {
            bool first = true;
            for (const auto& [text, style] : para) {
                // Paragraph style 0 starts a new paragraph and -1 continues the current one, so
                // only the first item of each inner list opens a paragraph.
                source.AddNL(text, style, first ? 0 : -1);
                first = false;
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        source.SaveDVFToStream(buffer, false);
        QByteArray block(4, '\0');
        // The length counts the bytes after it, not itself, with the low byte first: 300 bytes
        // give 2C 01 00 00.
        qToLittleEndian<quint32>(quint32(bytes.size()), block.data());
        return block + bytes;
    }
    // Sends a drag over (X, Y) and drops Data there; answers the drop's action.
    Qt::DropAction Drop(QMimeData& Data, QPoint At, Qt::DropActions Actions = Qt::CopyAction)
    {
        QDragEnterEvent enter(At, Actions, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Edit->viewport(), &enter);
        // A refused enter ends the drag, as no drop follows one in a real drag. IgnoreAction
        // therefore stands for a refusal at either step.
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(At), Actions, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Edit->viewport(), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    // The client point of item position (ItemNo, ItemOffs).
    QPoint PointOf(int ItemNo, int ItemOffs)
    {
        int drawNo = -1, drawOffs = 0;
        Data().Item2DrawItem(ItemNo, ItemOffs, drawNo, drawOffs);
        const TDVDrawLineInfo& d = *Data().DrawItems()[drawNo];
        // Characters are taken as 10 pixels wide and offsets count from 1, so offset 3 lies 20
        // pixels right of the item's left edge. Half the height keeps the point inside the line.
        // This holds for text items only.
        return QPoint(d.Left + (drawOffs - 1) * 10, d.Top + d.Height / 2);
    }
};

} // namespace

// The caret stands between "b" and "c", so the paste has to split "abcd". Text of the same style
// melts into its neighbours: "ab", "XY" and "cd" become one item with the caret at offset 5. A
// second paragraph takes "cd" along behind its "Y", and another style leaves three items in one
// paragraph.
TEST_F(PasteDropTest, AFragmentJoinsTheTextOnBothSides)
{
    const struct
    {
        const char* Name;
        std::vector<std::vector<std::pair<QString, int>>> Fragment;
        const char* Expected;
        std::pair<int, int> Caret;
    } cases[] = {
        {"one item of the same style", {{{"XY", 0}}}, "s0 p0 U \"abXYcd\"", {0, 5}},
        {"two paragraphs", {{{"X", 0}}, {{"Y", 0}}}, "s0 p0 U \"abX\"\ns0 p0 U \"Ycd\"", {1, 2}},
        {"another style", {{{"X", 1}}}, "s0 p0 U \"ab\"\ns1 p0 SU \"X\"\ns0 p0 SU \"cd\"", {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from an empty document and undo list, so the count of one undo group
        // below belongs to this paste alone.
        Edit->Clear();
        Edit->ClearUndo();
        const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
        PlaceCaret(0, 3);
        QMimeData mime;
        mime.setData(DVClipboardMimeType(dvcfDVF), DVFBlock(c.Fragment));
        EXPECT_TRUE(Edit->PasteDVF(mime));
        EXPECT_EQ(Dump(), c.Expected);
        EXPECT_EQ(Caret(), c.Caret);
        EXPECT_EQ(UndoGroups(), 1);
        const QByteArray after = DVF();
        Undo();
        EXPECT_EQ(DVF(), before);
        Redo();
        EXPECT_EQ(DVF(), after);
    }
}

// A fragment its reader refuses leaves nothing of what it read before the damage, and no undo step.
TEST_F(PasteDropTest, ADamagedFragmentPlacesNothing)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
    PlaceCaret(0, 3);
    QByteArray block = DVFBlock({{{"X", 0}}, {{"Y", 0}}, {{"Z", 0}}});
    // The length says more than there is, and the last line is cut off.
    block.chop(3);
    QMimeData mime;
    mime.setData(DVClipboardMimeType(dvcfDVF), block);
    // The paragraphs "X" and "Y" are intact in the block, so a reader that inserted as it went
    // would leave them behind. The comparison with the document before catches that, and the group
    // count catches an empty undo step.
    EXPECT_FALSE(Edit->PasteDVF(mime));
    EXPECT_GE(Beeps, 1);
    EXPECT_EQ(UndoGroups(), 0);
    EXPECT_EQ(DVF(), before);
}

TEST_F(PasteDropTest, PasteTakesTheFirstFormatInOrder)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("ab")); });
    PlaceCaret(0, 2);
    // The clipboard takes ownership of the data given to setMimeData, so it is allocated with new
    // and not deleted here. Data that is handed to Drop stays on the stack instead.
    auto* mime = new QMimeData;
    mime->setData(DVClipboardMimeType(dvcfDVF), DVFBlock({{{"D", 0}}}));
    mime->setText(QStringLiteral("T"));
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_TRUE(Edit->CanPaste());
    Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    // Both formats were on offer, and "D" rather than "T" shows that DVF is taken before plain
    // text.
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("aDb"));
    Undo();
    auto* text = new QMimeData;
    text->setText(QStringLiteral("T1\nT2"));
    QGuiApplication::clipboard()->setMimeData(text);
    // The undo above has to bring the caret back to offset 2 as well, because the text is expected
    // between "a" and "b". The line break in "T1\nT2" starts a new paragraph.
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Dump(), "s0 p0 U \"aT1\"\ns0 p0 U \"T2b\"");
    Undo();
    EXPECT_EQ(DVF(), before);
    // Pasting is taken over by the handler.
    Edit->OnPaste = [](TCustomDocViewEdit*, bool& DoDefault) { DoDefault = false; };
    Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Beeps, 0);
}

TEST_F(PasteDropTest, PictureFilesGoInAsPicturesInOneGroup)
{
    QTemporaryDir folder;
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString one = folder.filePath("one.png"), two = folder.filePath("two.png"), text = folder.filePath("t.txt");
    ASSERT_TRUE(image.save(one));
    ASSERT_TRUE(image.save(two));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes the buffered text to disk before the paste can look at the file.
    file.close();
    const QByteArray before = Build([&] { AddPara(QStringLiteral("ab")); });
    PlaceCaret(0, 2);
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(one), QUrl::fromLocalFile(text), QUrl::fromLocalFile(two)});
    QGuiApplication::clipboard()->setMimeData(mime);
    Edit->Paste();
    // The text file between the two pictures is passed over without stopping the rest. The
    // pictures, of style -3, split "ab" and stay in its paragraph.
    EXPECT_EQ(Dump(), "s0 p0 U \"a\"\ns-3 p0 S \"\"\ns-3 p0 S \"\"\ns0 p0 SU \"b\"");
    EXPECT_EQ(UndoGroups(), 1);
    Undo();
    EXPECT_EQ(DVF(), before);
}

TEST_F(PasteDropTest, DropsInsertAndSelectWhatTheyBring)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
    QMimeData text;
    text.setText(QStringLiteral("XY"));
    EXPECT_EQ(Drop(text, PointOf(0, 3)), Qt::CopyAction);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("abXYcd"));
    EXPECT_EQ(Edit->GetSelText(), QStringLiteral("XY"));
    EXPECT_EQ(UndoGroups(), 1);
    Undo();
    EXPECT_EQ(DVF(), before);

    // Onto the own selection: only the caret moves.
    Data().SetSelectionBounds(0, 2, 0, 4);
    Data().DoOnSelection(false);
    EXPECT_EQ(Drop(text, PointOf(0, 3)), Qt::IgnoreAction);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Caret(), std::make_pair(0, 3));

    // A text file goes in as text; a file of an unknown kind is ignored.
    QTemporaryDir folder;
    const QString txt = folder.filePath("a.txt"), other = folder.filePath("a.bin");
    // Both files hold the same single letter, so only their names can make one acceptable and the
    // other not. Each QFile closes at the end of its turn, which puts the letter on disk before
    // the drop reads it.
    for (const QString& name : {txt, other}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("F");
    }
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(other)});
    EXPECT_EQ(Drop(files, PointOf(0, 2)), Qt::IgnoreAction);
    EXPECT_EQ(DVF(), before);
    files.setUrls({QUrl::fromLocalFile(txt)});
    EXPECT_EQ(Drop(files, PointOf(0, 2)), Qt::CopyAction);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("aFbcd"));
    Undo();

    // A link, accepted, goes in as its target without a link handler.
    Edit->AcceptDragDropFormats.Include(dvddURL);
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("http://example.org/x"))});
    EXPECT_EQ(Drop(link, PointOf(0, 1)), Qt::CopyAction);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("http://example.org/xabcd"));
    Undo();
    EXPECT_EQ(DVF(), before);

    // Read-only refuses.
    Edit->SetReadOnly(true);
    // The same text at the same point was accepted at the start of the test, so the refusal comes
    // from the read-only state.
    EXPECT_EQ(Drop(text, PointOf(0, 3)), Qt::IgnoreAction);
    EXPECT_EQ(DVF(), before);
}

TEST_F(PasteDropTest, AMoveInsideTheEditorIsUndoneWhole)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcdef")); });
    // "bc" dragged behind "e": the drop position follows the deletion of the source.
    Data().SetSelectionBounds(0, 2, 0, 4);
    Data().DoOnSelection(false);
    Qt::DropActions effects = Qt::CopyAction;
    // Starts the drag from the editor's own selection, which adds the move to the copy that
    // effects allowed. The drop has to come before DoneDragging, while the editor still counts as
    // the source.
    ASSERT_TRUE(Data().InitDragging(effects));
    EXPECT_TRUE(effects.testFlag(Qt::MoveAction));
    QMimeData moved;
    moved.setText(QStringLiteral("bc"));
    EXPECT_EQ(Drop(moved, PointOf(0, 6), Qt::CopyAction | Qt::MoveAction), Qt::MoveAction);
    Data().DoneDragging(false);
    // Offset 6 lies between "e" and "f" of "abcdef". Taking out "bc" leaves "adef" and shifts that
    // place to offset 4, where the text goes in. Using the old offset would miss it.
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("adebcf"));
    EXPECT_EQ(Edit->GetSelText(), QStringLiteral("bc"));
    EXPECT_EQ(UndoGroups(), 1);
    const QByteArray after = DVF();
    Undo();
    EXPECT_EQ(DVF(), before);
    Redo();
    EXPECT_EQ(DVF(), after);
}

// The folder keeps its closing slash. A file address becomes a decoded local path, while a web
// address keeps its scheme and host and loses the page name, query and fragment. The key is
// matched with its exact case, so "sourceurl:" finds nothing.
TEST(HtmlSourceUrl, GivesTheFolderOfThePage)
{
    const struct
    {
        // A QByteArray, not a plain string, so that one case can carry a NUL in its middle. That
        // case passes its length, 34, explicitly: 33 characters with the inner NUL, and the
        // literal's closing NUL.
        QByteArray Html;
        QString Folder;
    } cases[] = {
        {"Version:0.9\r\nSourceURL:file:///home/u/a.html\r\n<html>", "/home/u/"},
        {"SourceURL:file:///home/u/%D0%BF%D0%B0%D0%BF%D0%BA%D0%B0/a.html\n", QStringLiteral("/home/u/папка/")},
        {"SourceURL:http://example.org/dir/page.html?q=1#top\r\n", "http://example.org/dir/"},
        {"SourceURL:https://example.org", "https://example.org/"},
        {"SourceURL:https://example.org/dir/", "https://example.org/dir/"},
        // A NUL ends the data; no line, a relative or a broken address: no folder.
        {QByteArray("x\0SourceURL:file:///home/u/a.html", 34), ""},
        {"<html>no source</html>", ""},
        {"SourceURL:a.html", ""},
        {"SourceURL:http://[broken/a.html", ""},
        {"sourceurl:file:///home/u/a.html", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DVBasePathFromHtml(c.Html), c.Folder) << c.Html.toStdString();
}

TEST_F(PasteDropTest, DraggingNearTheTopOrBottomScrolls)
{
    Build([&] {
        for (int i = 0; i < 40; ++i)
            AddPara(QStringLiteral("line %1").arg(i));
    });
    // Starts halfway down, so that a tick has room to scroll in either direction.
    Edit->SetVScrollPos(Edit->VScrollMax() / 2);
    const int middle = Edit->VScrollPos();
    ASSERT_GT(middle, 0);
    QMimeData mime;
    mime.setText(QStringLiteral("T"));
    const int height = Edit->viewport()->height();
    QDragEnterEvent enter(QPoint(30, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Edit->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_TRUE(Edit->ScrollTimerActive());
    const struct
    {
        int Y;
        // The position's change per tick: -1 for Y below 20, 1 for Y above height - 20, and 0
        // between. In an area 100 pixels high, 80 is still quiet and 81 scrolls down.
        int Delta;
    } cases[] = {{5, -1}, {19, -1}, {20, 0}, {height / 2, 0}, {height - 20, 0}, {height - 19, 1}, {height - 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Y);
        QDragMoveEvent move(QPoint(30, c.Y), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Edit->viewport(), &move);
        EXPECT_EQ(Edit->VScrollDelta(), c.Delta);
        const int before = Edit->VScrollPos();
        // The tick is called directly, so the test measures exactly one step without waiting for
        // the timer.
        Edit->ScrollTimerTick();
        EXPECT_EQ(Edit->VScrollPos() - before, c.Delta);
        // The drop caret stays where the drag put it; the selection is not touched by the scroll.
        EXPECT_FALSE(Data().SelectionExists(true, false));
    }
    // The last move left the delta at 1, so leaving has to reset it as well as stop the timer.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(Edit->viewport(), &leave);
    EXPECT_FALSE(Edit->ScrollTimerActive());
    EXPECT_EQ(Edit->VScrollDelta(), 0);
}

TEST_F(PasteDropTest, DataDraggedFromTheEditorGoesBackInItsOwnFormatOnly)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcdef")); });
    Edit->AcceptDragDropFormats = TDVDragDropFormats{dvddURL, dvddUnicodeText, dvddText};
    QMimeData mime;
    mime.setUrls({QUrl(QStringLiteral("http://example.org/x"))});
    mime.setText(QStringLiteral("bc"));
    // From elsewhere the formats go in their order: the link first.
    EXPECT_EQ(Drop(mime, PointOf(0, 6)), Qt::CopyAction);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("abcdehttp://example.org/xf"));
    Undo();
    ASSERT_EQ(DVF(), before);
    // Dragged from here ("bc" selected), only the editor's own format is taken: its text.
    Data().SetSelectionBounds(0, 2, 0, 4);
    Data().DoOnSelection(false);
    Qt::DropActions effects = Qt::CopyAction;
    ASSERT_TRUE(Data().InitDragging(effects));
    EXPECT_EQ(Edit->ChooseOwnDragFormat(), std::optional<TDVDragDropFormat>(dvddUnicodeText));
    // Drop allows only a copy by default, so the dragged "bc" also stays in its old place.
    EXPECT_EQ(Drop(mime, PointOf(0, 6)), Qt::CopyAction);
    Data().DoneDragging(false);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("abcdebcf"));
    // Which format is the editor's own: DVF, RTF, a picture's kind, text, as far as accepted.
    Edit->AcceptDragDropFormats = DVDefaultAcceptDragDropFormats;
    EXPECT_EQ(Edit->ChooseOwnDragFormat(), std::optional<TDVDragDropFormat>(dvddDVF));
    // Text is listed first and RTF is still chosen: the editor's own order decides, not the order
    // in which formats were accepted. With only links and files accepted, as below, there is no
    // format of its own to take.
    Edit->AcceptDragDropFormats = TDVDragDropFormats{dvddText, dvddRTF};
    EXPECT_EQ(Edit->ChooseOwnDragFormat(), std::optional<TDVDragDropFormat>(dvddRTF));
    Edit->AcceptDragDropFormats = TDVDragDropFormats{dvddURL, dvddFiles};
    EXPECT_EQ(Edit->ChooseOwnDragFormat(), std::nullopt);
}

TEST_F(PasteDropTest, ADroppedLinkTakesTheNameOfItsShortcut)
{
    // The file group descriptor of one shortcut: the count, then the entry, its name 76 bytes in.
    const auto descriptor = [](const QString& Name) {
        QByteArray block(76, '\0');
        // Sets the low byte of the count, which the zeros around it make 1.
        block[0] = 1;
        // The name goes in as UTF-16 with the low byte first and ends with a zero character: "П",
        // U+041F, becomes 1F 04.
        for (const QChar ch : Name + QChar(0)) {
            block.append(char(ch.unicode() & 0xFF));
            block.append(char(ch.unicode() >> 8));
        }
        return block;
    };
    const struct
    {
        const char* Name;
        QString Shortcut;
        QString Inserted;
    } cases[] = {
        {"a shortcut's name without its extension", QStringLiteral("Пример.url"), QStringLiteral("Пример")},
        {"a name too short to have one", QStringLiteral("a.ur"), QStringLiteral("http://example.org/x")},
        {"no descriptor", QString(), QStringLiteral("http://example.org/x")},
    };
    Edit->AcceptDragDropFormats.Include(dvddURL);
    // The handler changes nothing, but it has to be set: without one a dropped link goes in as its
    // target, as an earlier test shows. With its arguments left alone, the inserted text is the
    // editor's own choice.
    Edit->OnReadHyperlink = [](TCustomDocViewEdit*, const QString&, const QString&, int&, int&, QString&) {};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clearing inside Build removes what the previous case dropped, so offset 2 is between "a"
        // and "b" each time.
        Build([&] {
            Edit->Clear();
            AddPara(QStringLiteral("ab"));
        });
        QMimeData link;
        link.setUrls({QUrl(QStringLiteral("http://example.org/x"))});
        if (!c.Shortcut.isEmpty())
            link.setData(QStringLiteral("application/x-qt-windows-mime;value=\"FileGroupDescriptorW\""),
                descriptor(c.Shortcut));
        EXPECT_EQ(Drop(link, PointOf(0, 2)), Qt::CopyAction);
        // A drop selects what it brought, so the selected text is exactly the inserted name or
        // address.
        EXPECT_EQ(Edit->GetSelText(), c.Inserted);
    }
}

TEST_F(PasteDropTest, ARefreshShowsTheControlsInTheDocumentAfresh)
{
    auto button = std::make_unique<QWidget>();
    button->resize(20, 10);
    // Taken before the unique_ptr is moved into the document below, after which button is empty
    // and this pointer is the only way to reach the widget.
    QWidget* control = button.get();
    Build([&] {
        AddPara(QStringLiteral("ab"));
        Data().AddControlEx("control", std::move(button), -1, dvvaBaseline);
    });
    ASSERT_TRUE(control->isVisible());
    struct TShows : QObject
    {
        int Hides = 0;
        int Shows = 0;
        bool eventFilter(QObject*, QEvent* Event) override
        {
            // Each comparison adds 0 or 1. Returning false afterwards lets the event go on to the
            // widget, which still has to hide and show.
            Hides += Event->type() == QEvent::Hide;
            Shows += Event->type() == QEvent::Show;
            return false;
        }
    } shows;
    // Installed only after the control is visible, so its first showing is not counted and both
    // numbers belong to RefreshAll.
    control->installEventFilter(&shows);
    Edit->RefreshAll();
    EXPECT_EQ(shows.Hides, 1);
    EXPECT_EQ(shows.Shows, 1);
    EXPECT_TRUE(control->isVisible());
}
