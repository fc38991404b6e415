/*
 * Builds small documents and checks what copying, draining, joining, walking, comparing, RTF
 * reading and item sharing leave in them. Most tests fill Doc or a local document with AddNL, run
 * one operation, then compare the string list from Items, where ¶ marks an item that starts a
 * paragraph, + one that continues the line, ↵ a line break, and the number after the slash is the
 * paragraph style. Nested documents come from holder items, which lets the same operations be
 * checked below the top level. Because items are heap objects that change owner, several tests
 * also compare item pointers or let a second document die before looking at the first.
 */
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/document/rtf_read_properties.h"
#include "tests/richtext/model/document/document_fixture.h"
#include "tests/richtext/model/storage/test_items.h"

#include <QBuffer>

#include <functional>
#include <map>

namespace {

// Adds three helpers to the base fixture, which supplies Doc and the style sheet Sheet. In that
// sheet style 1 is a Unicode style and style 0 is not, so text added in them reads "1u" and "0" in
// Styles.
class DocumentCopyTest : public DocumentTest
{
protected:
    // Each item's text style, "u" added for UTF-16 text.
    static QStringList Styles(TCustomDVData& doc)
    {
        QStringList out;
        for (int i = 0; i < doc.ItemCount(); ++i) {
            const TCustomDVItemInfo* item = doc.GetItem(i);
            out << QString::number(item->StyleNo) + (item->ItemOptions.Contains(dvioUnicode) ? "u" : "");
        }
        return out;
    }

    // Returns the message of the EDocViewError raised by the action, or an empty string when
    // nothing is raised, so one comparison checks both that it was raised and its text. Exceptions
    // of other types pass through and fail the test.
    std::string Raised(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const EDocViewError& e) {
            return e.what();
        }
        return {};
    }

    // Adds a holder of Count documents as the next item of doc.
    THolderItem& AddHolder(TCustomDVData& doc, int Count)
    {
        auto holder = std::make_unique<THolderItem>(&doc, Count);
        // The reference is taken before the move, since the unique_ptr is null afterwards. It
        // stays usable for as long as doc keeps the item.
        THolderItem& added = *holder;
        doc.AddItemR("holder", std::move(holder));
        return added;
    }
};

} // namespace

// Copies keep the paragraph structure, checkpoints and tags; invalid copies are left out; the
// source keeps its items.
TEST_F(DocumentCopyTest, AppendFromAddsCopiesOfTheItems)
{
    TDVRootData source(&Sheet);
    // Both documents need the same tag kind, otherwise AppendFrom raises the mismatch error that
    // TagKindMismatchRaisesAndChangesNothing expects.
    source.Options.Include(dvoTagsArePChars);
    Doc.Options.Include(dvoTagsArePChars);
    source.AddNamedCheckpointExTag("A", true, 0);
    source.AddNLTag("one", 0, 0, TDVTag::FromString("t"));
    source.AddNL("two", 0, -1);
    source.AddNL("three", 0, 1);
    // The fourth item of source reports itself invalid. It has ParaNo -1 and so continues the line
    // of "three"; leaving it out of the copy must not disturb the "br" item behind it.
    auto invalid = std::make_unique<TStubItem>(&source);
    invalid->Valid = false;
    invalid->ParaNo = -1;
    source.AddItemR("x", std::move(invalid));
    source.AddNL("br", 1, 1);
    source.GetItem(4)->SetBR(true);
    Doc.AddNL("x", 0, 2);

    Doc.AppendFrom(&source);
    // Doc had one item and source has five, one of them invalid, which makes 1 + 4 = 5. The copies
    // go behind "x", so source item 0 becomes Doc item 1 in the checks below.
    EXPECT_EQ(Items(Doc), QStringList({"¶x/2", "¶one/0", "+two/0", "¶three/1", "↵br/1"}));
    EXPECT_EQ(Styles(Doc), QStringList({"0", "0", "0", "0", "1u"}));
    EXPECT_EQ(Doc.GetItemTag(1), TDVTag::FromString("t"));
    ASSERT_NE(Doc.GetItemCheckpoint(1), nullptr);
    EXPECT_EQ(Doc.GetItemCheckpoint(1)->Name, "A");
    EXPECT_TRUE(Doc.GetItemCheckpoint(1)->RaiseEvent);
    EXPECT_EQ(Doc.CPCount, 1);
    EXPECT_EQ(source.ItemCount(), 5);
    EXPECT_EQ(source.GetItemCheckpoint(0)->Name, "A");
    // Different pointers prove that the item was copied and not shared, which would give it two
    // owners.
    EXPECT_NE(source.GetItem(0), Doc.GetItem(1));

    // Appending a document to itself must copy only the items it had at the start, or the loop
    // would chase its own additions. Five items plus four valid copies give nine, and the invalid
    // original stays in place.
    source.AppendFrom(&source);
    EXPECT_EQ(Items(source), QStringList({"¶one/0", "+two/0", "¶three/1", "+x/1", "↵br/1", "¶one/0", "+two/0", "¶three/1", "↵br/1"}));
}

// The victim's item objects move over with their checkpoints; its pending checkpoint is handed over
// and counted; the victim is left empty.
TEST_F(DocumentCopyTest, DrainFromMovesAllItemsAndThePendingCheckpoint)
{
    TDVRootData victim(&Sheet);
    victim.AddNL("p1", 0, 0);
    // A checkpoint waits in NotAddedCP until the next item is added and then belongs to it. "B"
    // therefore lands on "p2", while "end" is still pending at the drain; CPCount includes both.
    victim.AddNamedCheckpointExTag("B", false, 0);
    victim.AddNL("p2", 0, 1);
    victim.AddNamedCheckpointExTag("end", true, 0);
    ASSERT_EQ(victim.CPCount, 2);
    // Kept to show later that the very same object arrives in Doc, not a copy of it.
    const TCustomDVItemInfo* first = victim.GetItem(0);

    Doc.DrainFrom(&victim);
    EXPECT_EQ(victim.ItemCount(), 0);
    EXPECT_EQ(victim.CPCount, 0);
    EXPECT_EQ(victim.FirstCP, nullptr);
    EXPECT_EQ(victim.NotAddedCP, nullptr);
    EXPECT_FALSE(victim.State.Contains(dvstPreserveSoftPageBreaks));
    EXPECT_EQ(Items(Doc), QStringList({"¶p1/0", "¶p2/1"}));
    EXPECT_EQ(Doc.GetItem(0), first);
    EXPECT_EQ(Doc.CPCount, 2);
    EXPECT_EQ(Doc.FindCheckpointByName("B"), Doc.GetItemCheckpoint(1));
    EXPECT_EQ(Doc.GetFirstCheckpoint(), Doc.GetItemCheckpoint(1));
    // The checkpoint "end" taken over from the victim attaches to the next item added here. It was
    // counted when it was drained, so CPCount stays 2.
    Doc.AddNL("q", 0, 0);
    ASSERT_NE(Doc.GetItemCheckpoint(2), nullptr);
    EXPECT_EQ(Doc.GetItemCheckpoint(2)->Name, "end");
    EXPECT_EQ(Doc.CPCount, 2);

    // A document still holding a pending checkpoint of its own after the items came keeps it; the
    // victim's goes.
    TDVRootData second(&Sheet);
    second.AddNamedCheckpointExTag("lost", false, 0);
    Doc.AddNamedCheckpointExTag("own", false, 0);
    Doc.DrainFrom(&second);
    ASSERT_NE(Doc.NotAddedCP, nullptr);
    EXPECT_EQ(Doc.NotAddedCP->Name, "own");
    // "B", "end" and "own" make three; "lost" is dropped without being counted.
    EXPECT_EQ(Doc.CPCount, 3);
    EXPECT_EQ(second.CPCount, 0);
    EXPECT_EQ(second.NotAddedCP, nullptr);
    // Without a guard for this case the document would be emptied as its own victim. The three
    // items are "p1", "p2" and "q".
    Doc.DrainFrom(&Doc);
    EXPECT_EQ(Doc.ItemCount(), 3) << "draining a document into itself changes nothing";
}

// The mismatch is refused whichever side has string tags, and it must be found before an item
// moves: after three failed calls both documents still hold exactly their own item.
TEST_F(DocumentCopyTest, TagKindMismatchRaisesAndChangesNothing)
{
    TDVRootData other(&Sheet);
    other.Options.Include(dvoTagsArePChars);
    other.AddNL("theirs", 0, 0);
    Doc.AddNL("ours", 0, 0);
    const std::string message = "Can't assign DocView to DocView - tags types mismatch";
    EXPECT_EQ(Raised([&] { Doc.AppendFrom(&other); }), message);
    EXPECT_EQ(Raised([&] { Doc.DrainFrom(&other); }), message);
    EXPECT_EQ(Raised([&] { other.DrainFrom(&Doc); }), message);
    EXPECT_EQ(Items(Doc), QStringList({"¶ours/0"}));
    EXPECT_EQ(Items(other), QStringList({"¶theirs/0"}));
}

// Neighbouring text items on one line join when nothing tells them apart: not their style, Unicode
// form, hint, tag, a checkpoint on the second or a protection of the style. An empty item joins
// with any neighbour on its line, the joined item reading the text it holds.
TEST_F(DocumentCopyTest, NormalizingJoinsTextItemsThatNeedNotBeSeparate)
{
    // Each case builds a document, normalizes it and lists the items and styles that should
    // remain. In the first, "ab", "cd" and "e" collapse into the single item "abcde", so joining
    // goes on after the first pair. A checkpoint blocks a join only on the second item, even an
    // empty one, because the joined item keeps the place of the first. When an empty item meets
    // text, the style and Unicode form of the text win: an empty item of style 1 before text of
    // style 0 ends as "0".
    const struct
    {
        const char* Name;
        std::function<void(TDVRootData&)> Build;
        QStringList Items;
        QStringList Styles;
    } cases[] = {
        {"same style on one line", [](TDVRootData& d) { d.AddNL("ab", 0, 0); d.AddNL("cd", 0, -1); d.AddNL("e", 0, -1); },
            {"¶abcde/0"}, {"0"}},
        {"second starts a paragraph", [](TDVRootData& d) { d.AddNL("ab", 0, 0); d.AddNL("cd", 0, 0); },
            {"¶ab/0", "¶cd/0"}, {"0", "0"}},
        {"second is a line break", [](TDVRootData& d) { d.AddNL("ab", 0, 0); d.AddNL("cd", 0, 0); d.GetItem(1)->SetBR(true); },
            {"¶ab/0", "↵cd/0"}, {"0", "0"}},
        {"other style", [](TDVRootData& d) { d.AddNL("ab", 0, 0); d.AddNL("cd", 1, -1); },
            {"¶ab/0", "+cd/0"}, {"0", "1u"}},
        {"checkpoint on the second", [](TDVRootData& d) { d.AddNL("ab", 0, 0); d.AddNamedCheckpointExTag("c", false, 0); d.AddNL("cd", 0, -1); },
            {"¶ab/0", "+cd/0"}, {"0", "0"}},
        {"checkpoint on an empty second", [](TDVRootData& d) { d.AddNL("ab", 0, 0); d.AddNamedCheckpointExTag("c", false, 0); d.AddNL("", 0, -1); },
            {"¶ab/0", "+/0"}, {"0", "0"}},
        {"checkpoint on an empty first", [](TDVRootData& d) { d.AddNamedCheckpointExTag("c", false, 0); d.AddNL("", 0, 0); d.AddNL("cd", 1, -1); },
            {"¶cd/0"}, {"1u"}},
        {"hints differ", [](TDVRootData& d) { d.AddNL("ab", 0, 0); d.AddNL("cd", 0, -1); d.GetItem(1)->Hint = "h"; },
            {"¶ab/0", "+cd/0"}, {"0", "0"}},
        {"tags differ", [](TDVRootData& d) { d.AddNLTag("ab", 0, 0, 1); d.AddNLTag("cd", 0, -1, 2); },
            {"¶ab/0", "+cd/0"}, {"0", "0"}},
        {"empty first takes the second's style and Unicode text", [](TDVRootData& d) { d.AddNL("", 0, 0); d.AddNL(u"Ωx"_qs, 1, -1); },
            {"¶Ωx/0"}, {"1u"}},
        {"empty Unicode first takes the second's ANSI text", [](TDVRootData& d) { d.AddNL("", 1, 0); d.AddNL(u"При"_qs, 0, -1); },
            {"¶При/0"}, {"0"}},
        {"empty second is absorbed", [](TDVRootData& d) { d.AddNL(u"Ωx"_qs, 1, 0); d.AddNL("", 0, -1); },
            {"¶Ωx/0"}, {"1u"}},
        {"empty item at a paragraph start stays", [](TDVRootData& d) { d.AddNL("ab", 0, 0); d.AddNL("", 0, 1); },
            {"¶ab/0", "¶/1"}, {"0", "0"}},
        {"non-text items stay", [](TDVRootData& d) { d.AddNL("ab", 0, 0); d.AddTab(0, -1); d.AddNL("cd", 0, -1); },
            {"¶ab/0", "+⇥/0", "+cd/0"}, {"0", "-12", "0"}},
    };
    for (const auto& c : cases) {
        TDVRootData doc(&Sheet);
        c.Build(doc);
        // The range deliberately overshoots at both ends. It has to be clipped to the existing
        // items, of which no case has more than three.
        doc.NormalizeItemRange(-5, 100);
        EXPECT_EQ(Items(doc), c.Items) << c.Name;
        EXPECT_EQ(Styles(doc), c.Styles) << c.Name;
    }
}

TEST_F(DocumentCopyTest, ProtectedStylesAreNotJoined)
{
    for (TDVProtectOption protection : {dvprConcateProtect, dvprModifyProtect}) {
        // A sheet of its own for each round keeps the protection away from the shared Sheet and
        // from the other round, so each option is shown to block the join by itself.
        TDVStyle sheet;
        sheet.TextStyles()[0].Protection.Include(protection);
        TDVRootData doc(&sheet);
        doc.AddNL("ab", 0, 0);
        doc.AddNL("cd", 0, -1);
        doc.AddNL("", 0, -1);
        EXPECT_FALSE(doc.CanConcateItems(0, doc.GetItem(0), false, doc.GetItem(1)));
        // Items 1 and 2 have the same protected style as the pair above; the only difference is
        // that the second is empty, so no text is added to the protected one.
        EXPECT_TRUE(doc.CanConcateItems(1, doc.GetItem(1), false, doc.GetItem(2))) << "an empty item still joins";
    }
}

TEST_F(DocumentCopyTest, JoiningAnEmptyItemHandsOverTheTagAndTheUnicodeForm)
{
    Doc.AddNL("", 0, 0);
    Doc.AddNLTag(u"Ωx"_qs, 1, -1, 7);
    Doc.AddNL("", 1, 0);
    Doc.AddNLTag(u"При"_qs, 0, -1, 8);
    // The later pair goes first because a join removes an item and shifts the numbers behind it.
    // With items 2 and 3 joined, the first pair still has numbers 0 and 1.
    Doc.ConcateItems(2, Doc.GetItem(2), Doc.GetItem(3));
    Doc.ConcateItems(0, Doc.GetItem(0), Doc.GetItem(1));
    ASSERT_EQ(Doc.ItemCount(), 2);
    EXPECT_EQ(Doc.GetItemTag(0), TDVTag(7));
    EXPECT_TRUE(Doc.GetItem(0)->ItemOptions.Contains(dvioUnicode));
    EXPECT_EQ(Doc.GetItemTextW(0), u"Ωx"_qs);
    EXPECT_FALSE(Doc.GetItem(1)->ItemOptions.Contains(dvioUnicode));
    // Three letters come back as three bytes, one each, so the text is held in its ANSI form
    // although the empty item it joined was Unicode.
    EXPECT_EQ(Doc.GetItemTextR(1), QByteArray("\xCF\xF0\xE8"));
    // A missing first item gives false, so callers may ask without checking for null.
    EXPECT_FALSE(Doc.CanConcateItems(0, nullptr, true, Doc.GetItem(1)));
}

// Normalizing a run also normalizes the documents inside its items, at any depth.
TEST_F(DocumentCopyTest, NormalizingReachesTheDocumentsInsideItems)
{
    Doc.AddNL("a", 0, 0);
    THolderItem& holder = AddHolder(Doc, 2);
    holder.Document(0).AddNL("x", 0, 0);
    holder.Document(0).AddNL("y", 0, -1);
    THolderItem& inner = AddHolder(holder.Document(0), 1);
    inner.Document(0).AddNL("p", 0, 0);
    inner.Document(0).AddNL("q", 0, -1);
    holder.Document(1).AddNL("u", 0, 0);
    holder.Document(1).AddNL("v", 0, -1);
    // Only the top-level range is named; the joins expected below happen in documents two and
    // three levels down. Holders are not text, so they stay separate items.
    Doc.NormalizeItemRange(0, Doc.ItemCount() - 1);
    EXPECT_EQ(Items(holder.Document(0)), QStringList({"¶xy/0", "¶holder/0"}));
    EXPECT_EQ(Items(inner.Document(0)), QStringList({"¶pq/0"}));
    EXPECT_EQ(Items(holder.Document(1)), QStringList({"¶uv/0"}));
}

namespace {

// The walk's visits as "document:item", the documents named by the test.
struct TVisits
{
    std::map<TCustomDVData*, QString> Names;
    QStringList Visits;
    // The visit at which the callback answers false. Visits contain a colon, so an unset value
    // matches none and the walk runs to its end.
    QString StopAt;
};

} // namespace

// Every item, then the items of every document inside it, before the next item; a false answer
// ends the whole walk.
TEST_F(DocumentCopyTest, EnumItemsWalksIntoDocumentsInsideItems)
{
    Doc.AddNL("t0", 0, 0);
    THolderItem& holder = AddHolder(Doc, 2);
    holder.Document(0).AddNL("c00", 0, 0);
    holder.Document(0).AddNL("c01", 0, 1);
    holder.Document(1).AddNL("c10", 0, 0);
    Doc.AddNL("t2", 0, 0);
    TVisits visits;
    visits.Names = {{&Doc, "main"}, {&holder.Document(0), "d0"}, {&holder.Document(1), "d1"}};
    // The callback ends the walk through its last parameter and gets count by reference, so the
    // caller's counter adds up across all nesting levels. The visit is recorded before the stop is
    // decided, hence the stopping item is still listed.
    const auto proc = [&](TCustomDVData* data, int itemNo, int& count, const QString& tag, bool& go) {
        EXPECT_EQ(tag, "tag");
        ++count;
        const QString visit = visits.Names[data] + ":" + QString::number(itemNo);
        visits.Visits << visit;
        go = visit != visits.StopAt;
    };
    int count = 0;
    EXPECT_TRUE(Doc.EnumItems(proc, count, "tag"));
    EXPECT_EQ(visits.Visits, QStringList({"main:0", "main:1", "d0:0", "d0:1", "d1:0", "main:2"}));
    // Three items in main, two in d0 and one in d1.
    EXPECT_EQ(count, 6);

    visits.Visits.clear();
    visits.StopAt = "d0:0";
    EXPECT_FALSE(Doc.EnumItems(proc, count, "tag"));
    // The stop comes from inside a nested document, yet "main:2" is missing too: the false answer
    // has to travel up through each level of the walk.
    EXPECT_EQ(visits.Visits, QStringList({"main:0", "main:1", "d0:0"}));
}

namespace {

// main: t0, t1, holder (d0: a, inner holder (n0: z); d1: c), t3.
class NestedDocumentsTest : public DocumentCopyTest
{
protected:
    // Item numbers matter to the tests below: in main t0 is 0, t1 is 1, the holder 2 and t3 3; in
    // d0 "a" is 0 and the inner holder 1.
    NestedDocumentsTest()
    {
        Doc.AddNL("t0", 0, 0);
        Doc.AddNL("t1", 0, 0);
        THolderItem& holder = AddHolder(Doc, 2);
        D0 = &holder.Document(0);
        D1 = &holder.Document(1);
        D0->AddNL("a", 0, 0);
        N0 = &AddHolder(*D0, 1).Document(0);
        N0->AddNL("z", 0, 0);
        D1->AddNL("c", 0, 0);
        Doc.AddNL("t3", 0, 0);
    }
    // Borrowed pointers to documents owned by the holders. They are valid only while those holders
    // stay in Doc.
    TCustomDVData* D0;
    TCustomDVData* D1;
    TCustomDVData* N0;
};

} // namespace

TEST_F(NestedDocumentsTest, ComparePositionsAcrossNestingLevels)
{
    // The order is that of a depth-first walk: a holder comes before its contents, and these come
    // before the next item. For N0 item 0 against main item 1, N0 lies inside main item 2, and 2 >
    // 1 gives a positive result. N0 and D1 share main item 2, so the order of the documents in the
    // holder decides, d0 before d1. Main item 2 against D0 item 0 is negative, since the holder
    // precedes what it holds.
    const struct
    {
        TCustomDVData* Doc1;
        int Item1;
        TCustomDVData* Doc2;
        int Item2;
        int Sign;
    } cases[] = {
        {&Doc, 3, D0, 0, 1},
        {D0, 0, &Doc, 3, -1},
        {&Doc, 2, D0, 0, -1},
        {D0, 0, &Doc, 2, 1},
        {D0, 0, &Doc, 1, 1},
        {D0, 0, D0, 1, -1},
        {D0, 1, D1, 0, -1},
        {D1, 0, D0, 1, 1},
        {N0, 0, D1, 0, -1},
        {N0, 0, &Doc, 1, 1},
        {&Doc, 1, N0, 0, -1},
        {D0, 1, N0, 0, -1},
        {N0, 0, D0, 0, 1},
        {&Doc, 2, &Doc, 2, 0},
        {D0, 0, D0, 0, 0},
    };
    for (const auto& c : cases) {
        const int result = c.Doc1->ComparePositions(c.Item1, c.Doc2, c.Item2);
        // Only the sign is compared, as the size of the result is not part of what is promised
        // here.
        EXPECT_EQ((result > 0) - (result < 0), c.Sign) << c.Item1 << " " << c.Item2;
    }
    // Two roots have no common document to order their positions in, so comparing raises, from a
    // nested document as well as from the main one.
    TDVRootData other(&Sheet);
    other.AddNL("x", 0, 0);
    const std::string message = "Error when comparing positions in the document";
    EXPECT_EQ(Raised([&] { Doc.ComparePositions(0, &other, 0); }), message);
    EXPECT_EQ(Raised([&] { N0->ComparePositions(0, &other, 0); }), message);
}

// The result is a number in the document that was asked, not in the one that directly holds the
// item. "z" is therefore 2 when asked of Doc, through two holders, and 1 when asked of D0.
TEST_F(NestedDocumentsTest, FindItemFromFindsTheItemHoldingAnItemAtAnyDepth)
{
    const TCustomDVItemInfo* z = N0->GetItem(0);
    EXPECT_EQ(Doc.FindItemFrom(0, z), 2);
    // The start number is included in the search; from 3 on, the holder at 2 is passed and "z" is
    // no longer found.
    EXPECT_EQ(Doc.FindItemFrom(2, z), 2);
    EXPECT_EQ(Doc.FindItemFrom(3, z), -1);
    EXPECT_EQ(Doc.FindItemFrom(0, D1->GetItem(0)), 2);
    EXPECT_EQ(Doc.FindItemFrom(0, Doc.GetItem(3)), 3);
    // Doc has four items, so a start of 4 is already behind the last and answers -1.
    EXPECT_EQ(Doc.FindItemFrom(4, Doc.GetItem(3)), -1);
    EXPECT_EQ(D0->FindItemFrom(0, z), 1);
    EXPECT_EQ(Doc.FindItemFrom(0, nullptr), -1);
}

namespace {

// An RTF reader in miniature: it runs the given action and answers its code, noting the base path
// it was given.
class TFakeRTFReader : public TDVRTFReadProperties
{
public:
    // Must be set before a read, since calling an empty std::function throws. Tests replace it
    // between loads to change what the reader does.
    std::function<TDVRTFErrorCode(TCustomDVData*)> Read;
    QStringList SeenPaths;
    TDVRTFErrorCode ReadFromFile(const QString&, TCustomDVData* ADVData) override
    {
        // The path is noted during the call because the document clears it once the read is over.
        SeenPaths << BasePath;
        return Read(ADVData);
    }
    TDVRTFErrorCode ReadFromStream(QIODevice&, TCustomDVData* ADVData) override
    {
        SeenPaths << BasePath;
        return Read(ADVData);
    }
    TDVRTFErrorCode InsertFromStreamEd(QIODevice&, TCustomDVData* ADVData, int&) override { return Read(ADVData); }
};

} // namespace

TEST_F(DocumentCopyTest, LoadRTFWithoutAReaderAnswersAssertion)
{
    Doc.AddNL("a", 0, 0);
    QBuffer stream;
    EXPECT_EQ(Doc.LoadRTF("/in/doc.rtf"), rtf_ec_Assertion);
    EXPECT_EQ(Doc.LoadRTFFromStream(stream), rtf_ec_Assertion);
    THolderItem& holder = AddHolder(Doc, 1);
    // A nested document answers a plain bool, where the main document answers the error code.
    EXPECT_FALSE(holder.Document(0).LoadRTF("/in/doc.rtf"));
    EXPECT_EQ(Items(Doc), QStringList({"¶a/0", "¶holder/0"}));
}

// The reader appends; what it added is joined with the item before it; the base path is the file's
// folder only while the file is read.
TEST_F(DocumentCopyTest, LoadRTFReadsThroughTheRootsReaderAndNormalizes)
{
    auto reader = std::make_unique<TFakeRTFReader>();
    // Doc owns the reader after the move below; this reference lets the test swap its action and
    // look at its state.
    TFakeRTFReader& rtf = *reader;
    Doc.RTFReadProperties = std::move(reader);
    // "b" and "c" continue the current line and "d" starts a paragraph of style 1. The first load
    // thus turns "a" into "abc"; the second finds "d" last and makes it "dbc".
    rtf.Read = [](TCustomDVData* data) {
        data->AddNL("b", 0, -1);
        data->AddNL("c", 0, -1);
        data->AddNL("d", 0, 1);
        return rtf_ec_OK;
    };
    Doc.AddNL("a", 0, 0);
    EXPECT_EQ(Doc.LoadRTF("/in/doc.rtf"), rtf_ec_OK);
    EXPECT_EQ(Items(Doc), QStringList({"¶abc/0", "¶d/1"}));
    EXPECT_TRUE(rtf.BasePath.isEmpty());
    QBuffer stream;
    EXPECT_EQ(Doc.LoadRTFFromStream(stream), rtf_ec_OK);
    EXPECT_EQ(Items(Doc), QStringList({"¶abc/0", "¶dbc/1", "¶d/1"}));
    // The stream read sees an empty path, so the folder of the earlier file does not leak into it.
    EXPECT_EQ(rtf.SeenPaths, QStringList({"/in/", ""}));

    // The exception has to reach the caller, and the path must be reset while it unwinds.
    rtf.Read = [](TCustomDVData*) -> TDVRTFErrorCode { throw EDocViewError("broken"); };
    EXPECT_THROW(Doc.LoadRTF("/in/doc.rtf"), EDocViewError);
    EXPECT_TRUE(rtf.BasePath.isEmpty()) << "cleared after an exception too";

    // A document inside an item reads through the main document's reader.
    THolderItem& holder = AddHolder(Doc, 1);
    rtf.Read = [](TCustomDVData* data) {
        data->AddNL("in", 0, 0);
        return rtf_ec_OK;
    };
    EXPECT_TRUE(holder.Document(0).LoadRTF("/in/doc.rtf"));
    EXPECT_EQ(Items(holder.Document(0)), QStringList({"¶in/0"}));
    // An error code from the reader comes out of a nested document as false.
    rtf.Read = [](TCustomDVData*) { return rtf_ec_InvalidHex; };
    EXPECT_FALSE(holder.Document(0).LoadRTFFromStream(stream));
}

namespace {

class TSharingDocument : public TDVRootData
{
public:
    using TDVRootData::TDVRootData;
    // This answer is what makes ShareItemsFrom take effect and Clear leave the items alone; the
    // plain root document below ignores ShareItemsFrom.
    bool ItemsAreShared() const override { return true; }
};

} // namespace

// A document that lays out another's items sees them and never frees them.
TEST_F(DocumentCopyTest, SharedAndAssignedItemListsStayTheirOwners)
{
    Doc.AddNL("a", 0, 0);
    Doc.AddNL("b", 0, 1);
    {
        // The inner scopes destroy the borrowing documents before Doc is checked at the end, so a
        // destructor that freed the borrowed items would show there.
        TSharingDocument printing(&Sheet);
        printing.ShareItemsFrom(&Doc);
        EXPECT_EQ(Items(printing), QStringList({"¶a/0", "¶b/1"}));
        printing.Clear();
        EXPECT_EQ(printing.ItemCount(), 2);
    }
    {
        TDVRootData taker(&Sheet);
        taker.ShareItemsFrom(&Doc);
        EXPECT_EQ(taker.ItemCount(), 0) << "only documents with shared items share";
        // Unlike ShareItemsFrom, this works on an ordinary document too, and the items must still
        // outlive the taker.
        taker.AssignItemsFrom(&Doc);
        EXPECT_EQ(Items(taker), QStringList({"¶a/0", "¶b/1"}));
    }
    EXPECT_EQ(Items(Doc), QStringList({"¶a/0", "¶b/1"}));
}

TEST_F(DocumentCopyTest, InsertingKeepsTheTextsItemsAnswerAndParagraphStyleSkipsBreaks)
{
    auto stub = std::make_unique<TStubItem>(&Doc);
    stub->ParaNo = 1;
    TStubItem& item = *stub;
    Doc.AddItemR("old", std::move(stub));
    Doc.AddBreak();
    Doc.AddNL("t", 0, 1);
    // The reference reaches the stub after Doc has taken it, so renaming is switched on just
    // before the call under test.
    item.RenameOnInserting = true;
    TDVRootData target(&Sheet);
    Doc.Inserting(&target, false);
    EXPECT_EQ(Doc.GetItemTextR(0), QByteArray("renamed"));
    EXPECT_EQ(Doc.GetItemTextR(2), QByteArray("t"));
    // The stub and "t" go from style 1 to 2, while the break between them keeps 0.
    Doc.SetParagraphStyleToAll(2);
    EXPECT_EQ(Items(Doc), QStringList({"¶renamed/2", "¶/0", "¶t/2"}));
}
