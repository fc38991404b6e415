#include "dvf_fixture.h"

#include "richtext/model/document/sub_data.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/storage/layout_info.h"

#include <QTemporaryDir>
#include <QtEndian>

namespace {

QByteArray TwoParagraphs()
{
    return "-8 1 3 1\r\n0 1 -1 0 0 0\r\njoined\r\n0 1 2 0 0 0\r\nown\r\n";
}

} // namespace

// Appending continues the last paragraph with ParaNo -1 (a break cannot be continued: paragraph
// 0 starts) and starts a paragraph of ParaNo otherwise; the rest of the stream keeps its paragraphs.
TEST_F(DVFTest, AppendingJoinsOrStartsParagraphs)
{
    Doc.AddNL("text", 0, 1);
    ASSERT_TRUE(AppendedDVF(Doc, TwoParagraphs(), -1));
    EXPECT_EQ(Items(Doc), QStringList({"¶text/1", "+joined/1", "¶own/2"}));

    Doc.AddBreak();
    ASSERT_TRUE(AppendedDVF(Doc, TwoParagraphs(), -1));
    EXPECT_EQ(Items(Doc).mid(4), QStringList({"¶joined/0", "¶own/2"}));

    ASSERT_TRUE(AppendedDVF(Doc, TwoParagraphs(), 1));
    EXPECT_EQ(Items(Doc).mid(6), QStringList({"¶joined/1", "¶own/2"}));
}

// Inserting at an index puts the items there (an index beyond the end appends, a negative one
// inserts at the start), a first item that continues a line joins the paragraph it lands in, and
// checkpoints keep their document order.
TEST_F(DVFTest, InsertingAtAnIndex)
{
    Doc.AddNL("A", 0, 1);
    Doc.AddNamedCheckpointExTag("before", false, 0);
    Doc.AddNL("B", 0, 2);
    Doc.AddNamedCheckpointExTag("after", false, 0);
    Doc.AddNL("C", 0, 0);
    Other.AddNL("x", 0, 0);
    Other.AddNamedCheckpointExTag("middle", false, 0);
    Other.AddNL("y", 0, 0);
    Other.GetItem(0)->SetSameAsPrev(true);
    const QByteArray saved = SavedDVF(Other);

    ASSERT_TRUE(InsertedDVF(Doc, saved, 2));
    EXPECT_EQ(Items(Doc), QStringList({"¶A/1", "¶B/2", "+x/2", "¶y/0", "¶C/0"}));
    EXPECT_EQ(Doc.CPCount, 3);
    QStringList order;
    for (TCheckpointData cp = Doc.GetFirstCheckpoint(); cp; cp = Doc.GetNextCheckpoint(cp))
        order << cp->Name + "@" + QString::number(Doc.GetCheckpointItemNo(cp));
    EXPECT_EQ(order, QStringList({"before@1", "middle@3", "after@4"}));

    ASSERT_TRUE(InsertedDVF(Doc, saved, 99));
    EXPECT_EQ(Items(Doc).mid(5), QStringList({"+x/0", "¶y/0"}));
    ASSERT_TRUE(InsertedDVF(Doc, saved, -3));
    EXPECT_EQ(Items(Doc).mid(0, 3), QStringList({"¶x/0", "¶y/0", "¶A/1"}));
    EXPECT_EQ(Doc.ItemCount(), 9);
}

// The document's waiting checkpoint goes to the first appended item, also when the stream starts
// with document records; a checkpoint record at the end of a stream becomes the waiting one.
TEST_F(DVFTest, WaitingCheckpointsMoveAcrossReads)
{
    Other.DVFOptions = {dvfoSaveDocProperties, dvfoSaveTextStyles};
    Other.AddNL("first", 0, 0);
    const QByteArray records = SavedDVF(Other);
    for (const QByteArray& stream : {TwoParagraphs(), records}) {
        Doc.Clear();
        Doc.AddNL("text", 0, 0);
        Doc.AddNamedCheckpointExTag("waiting", true, 5);
        ASSERT_TRUE(AppendedDVF(Doc, stream, 0));
        EXPECT_FALSE(Doc.NotAddedCP);
        ASSERT_TRUE(Doc.GetItem(1)->Checkpoint);
        EXPECT_EQ(Doc.GetItem(1)->Checkpoint->Name, "waiting");
        EXPECT_EQ(Doc.CPCount, 1);
        EXPECT_EQ(Doc.GetCheckpointNo(Doc.GetItem(1)->Checkpoint.get()), 0);
    }
    Doc.Clear();
    ASSERT_TRUE(LoadedDVF(Doc, "-8 1 3 1\r\n0 1 0 0 0 0\r\na\r\n-2 1 0 0 0 0 1 1\r\nend\r\n"));
    ASSERT_TRUE(Doc.NotAddedCP);
    EXPECT_TRUE(Doc.NotAddedCP->Persistent);
    EXPECT_EQ(Doc.CPCount, 1);
    // A failed read leaves the document's waiting checkpoint where it was.
    EXPECT_FALSE(AppendedDVF(Doc, "-8 1 3 1\r\n0 2 0 0 0 0\r\nonly one\r\n", 0));
    EXPECT_EQ(Doc.GetItem(1)->Checkpoint->Name, "end");
    EXPECT_FALSE(AppendedDVF(Doc, "garbage", 0));
    EXPECT_EQ(Doc.CPCount, 1);
}

// The block form of documents inside items: a length, then the document without its background;
// the background option is back afterwards; reading takes the paragraph ends a layout record tells.
TEST_F(DVFTest, BlocksHoldDocumentsOfItems)
{
    Doc.DVFOptions = {dvfoSaveBack, dvfoSaveBinary};
    Doc.AddNL("cell text", 1, 0);
    QByteArray bytes = "prefix";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(6);
    ASSERT_TRUE(Doc.SaveDVFBlockToStream(buffer));
    EXPECT_EQ(buffer.pos(), bytes.size());
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(bytes.constData() + 6), bytes.size() - 10);
    EXPECT_FALSE(bytes.contains("-7 "));
    EXPECT_TRUE(Doc.DVFOptions.Contains(dvfoSaveBack));

    TDVSubData cell(nullptr, &Other);
    cell.AddNL("old", 0, 0);
    buffer.seek(6);
    ASSERT_TRUE(cell.LoadDVFBlockFromStream(buffer));
    EXPECT_EQ(DescribedItems(cell), DescribedItems(Doc));
    EXPECT_FALSE(cell.State.Contains(dvstLoadingAsPartOfItem));

    TDVLayoutInfo layout;
    layout.FirstParaAborted = 1;
    layout.FirstMarkerListNo = 2;
    layout.FirstMarkerLevel = 1;
    layout.LastParaAborted = 1;
    Other.DVFOptions = {dvfoLoadLayout};
    QByteArray block = "-8 1 3 1\r\n-9 2 0 0 0 0 3\r\n\r\n" + layout.Bytes(true).toHex() + "\r\n0 1 0 0 0 0\r\npiece\r\n";
    QByteArray stored(4, 0);
    qToLittleEndian<std::int32_t>(std::int32_t(block.size()), stored.data());
    stored += block;
    QBuffer storedBuffer(&stored);
    storedBuffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(cell.LoadDVFBlockFromStream(storedBuffer));
    EXPECT_TRUE(cell.State.Contains(dvstFirstParaAborted));
    EXPECT_TRUE(cell.State.Contains(dvstLastParaAborted));
    EXPECT_EQ(cell.FFirstParaListNo, 2);
    EXPECT_EQ(cell.FFirstParaLevel, 1);

    QByteArray cut = stored.left(stored.size() - 3);
    QBuffer cutBuffer(&cut);
    cutBuffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(cell.LoadDVFBlockFromStream(cutBuffer));
}

// Documents of items save themselves whole, without the records only a main document writes,
// and load replacing their items; files work the same way.
TEST_F(DVFTest, SubDocumentsSaveAndLoadThemselves)
{
    Doc.DVFOptions = {dvfoSaveTextStyles, dvfoSaveParaStyles, dvfoSaveDocProperties, dvfoSaveBack};
    TDVSubData note(nullptr, &Doc);
    note.AddNL("note text", 0, 0);
    note.AddNL("более", 1, -1);
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(note.SaveDVFToStream(out));
    EXPECT_EQ(saved.toStdString(), std::string(
        "-8 1 3 1\r\n-7 0 -1 0 0 0 0 536870911\r\n0 1 0 0 0 0\r\nnote text\r\n1 1 -1 9 3 0\r\n31043E043B0435043504\r\n"));

    TDVSubData copy(nullptr, &Doc);
    copy.AddNL("replaced", 0, 0);
    QBuffer in(&saved);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(copy.LoadDVFFromStream(in));
    EXPECT_EQ(DescribedItems(copy), DescribedItems(note));
    in.seek(0);
    ASSERT_TRUE(copy.AppendDVFFromStream(in, -1));
    EXPECT_EQ(Items(copy), QStringList({"¶note text/0", "+более/0", "+note text/0", "+более/0"}));

    QTemporaryDir folder;
    const QString file = folder.filePath("note.dvf");
    ASSERT_TRUE(note.SaveDVF(file));
    TDVSubData fromFile(nullptr, &Doc);
    ASSERT_TRUE(fromFile.LoadDVF(file));
    EXPECT_EQ(DescribedItems(fromFile), DescribedItems(note));
    EXPECT_FALSE(fromFile.LoadDVF(folder.filePath("missing.dvf")));
    EXPECT_FALSE(note.SaveDVF(folder.filePath("no/such/folder/x.dvf")));
}

// A document of an item that is in no document yet has no root to ask: it saves and loads
// itself with the options of none, and a paragraph asked for that the sheet lacks is refused.
TEST_F(DVFTest, DocumentsWithoutARootAndParagraphsTheSheetLacks)
{
    TDVSubData orphan(nullptr, nullptr);
    orphan.AddNL("alone", 0, 0);
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(orphan.SaveDVFToStream(out));
    EXPECT_EQ(saved, "-8 1 3 1\r\n0 1 0 8 3 0\r\n61006C006F006E006500\r\n");
    QBuffer in(&saved);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(orphan.LoadDVFFromStream(in));
    EXPECT_EQ(orphan.GetItemTextW(0), "alone");

    Doc.AddNL("text", 0, 0);
    EXPECT_FALSE(AppendedDVF(Doc, TwoParagraphs(), 7));
    EXPECT_TRUE(Doc.GetDVFWarnings().Contains(dvfwConvUnknownStyles));
    EXPECT_EQ(Doc.ItemCount(), 1);
    Doc.DVFOptions = {dvfoConvUnknownStylesToZero};
    ASSERT_TRUE(AppendedDVF(Doc, TwoParagraphs(), 7));
    EXPECT_EQ(Items(Doc), QStringList({"¶text/0", "¶joined/0", "¶own/2"}));
}
