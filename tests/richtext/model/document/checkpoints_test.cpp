/*
 * Exercises checkpoints, the named and tagged marks that sit on document items and form one chain
 * in item order. A checkpoint added at the end stays pending, already counted and last in the
 * chain, until the next added item takes it. The tests build documents of numbered words, then
 * check lookup, insertion, removal, clearing and deletion of sections or item runs. After each
 * change the count, the chain links and the item numbers have to agree.
 */
#include "document_fixture.h"

#include "richtext/model/support/doc_view_error.h"

#include <functional>

namespace {

// Each text carries the item count at the moment of adding, so in a document that has only grown,
// w5 is item 5. After a deletion the remaining texts show which items survived.
void AddWords(TCustomDVData& doc, int count)
{
    for (int i = 0; i < count; ++i)
        doc.AddNL(QStringLiteral("w%1").arg(doc.ItemCount()), 0, 0);
}

// Returns an empty string when nothing is thrown, so a call that wrongly succeeds fails the
// comparison with the expected message. Exceptions of other types pass through.
QString ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EDocViewError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A null checkpoint gets a visible placeholder, so a failed lookup shows up as a text mismatch
// instead of a null dereference.
QString NameOf(TCheckpointData cp)
{
    return cp ? cp->Name : QStringLiteral("<none>");
}

} // namespace

// Checkpoints on items 1 and 4 and a pending one: counted, numbered, walked and found.
TEST_F(DocumentTest, CheckpointsAreCountedNumberedWalkedAndFound)
{
    AddWords(Doc, 1);
    EXPECT_EQ(Doc.AddNamedCheckpointExTag("one", false, 11), 0);
    // One checkpoint is already pending, so this call adds nothing and returns the index of the
    // existing one.
    EXPECT_EQ(Doc.AddNamedCheckpointExTag("ignored", true, 0), 0);
    // The first of these five words becomes item 1 and takes "one"; the document now holds items 0
    // to 5.
    AddWords(Doc, 5);
    Doc.SetCheckpointInfo(4, 44, "four", true);
    EXPECT_EQ(Doc.AddNamedCheckpointExTag("end", false, 99), 2);
    ASSERT_EQ(Doc.CPCount, 3);

    TCheckpointData one = Doc.GetItemCheckpoint(1);
    TCheckpointData four = Doc.GetItemCheckpoint(4);
    TCheckpointData pending = Doc.GetLastCheckpoint();
    EXPECT_EQ(NameOf(one), "one");
    EXPECT_EQ(NameOf(four), "four");
    EXPECT_EQ(NameOf(pending), "end");
    EXPECT_EQ(Doc.GetFirstCheckpoint(), one);
    EXPECT_EQ(Doc.GetNextCheckpoint(one), four);
    EXPECT_EQ(Doc.GetNextCheckpoint(four), pending);
    EXPECT_EQ(Doc.GetNextCheckpoint(pending), nullptr);
    EXPECT_EQ(Doc.GetPrevCheckpoint(pending), four);
    EXPECT_EQ(Doc.GetCheckpointByNo(2), pending);
    EXPECT_EQ(Doc.GetCheckpointNo(four), 1);
    EXPECT_EQ(Doc.GetCheckpointNo(pending), 2);
    EXPECT_EQ(Doc.GetCheckpointItemNo(four), 4);
    // A pending checkpoint has a number in the chain but no item yet, hence -1.
    EXPECT_EQ(Doc.GetCheckpointItemNo(pending), -1);
    EXPECT_EQ(Doc.FindCheckpointByName("four"), four);
    EXPECT_EQ(Doc.FindCheckpointByName("FOUR"), nullptr);
    EXPECT_EQ(Doc.FindCheckpointByName("end"), pending);
    EXPECT_EQ(Doc.FindCheckpointByTag(11), one);
    // The search excludes the given item: item 4 has its own checkpoint, yet the one on item 1 is
    // returned.
    EXPECT_EQ(Doc.FindCPBeforeItem(4), one);
    EXPECT_EQ(ErrorOf([&] { Doc.GetCheckpointByNo(3); }), "Invalid checkpoint index - 3");
    EXPECT_EQ(ErrorOf([&] { Doc.GetNextCheckpoint(nullptr); }), "Parameter can't be NIL");
    EXPECT_EQ(ErrorOf([&] { Doc.CreateItemCheckpoint(4, 0, "again", false); }), "Checkpoint already exists");

    // A checkpoint between the two goes between them in the chain; the pending one is taken by
    // the next item.
    Doc.SetCheckpointInfo(2, 22, "two", false);
    EXPECT_EQ(NameOf(Doc.GetNextCheckpoint(one)), "two");
    EXPECT_EQ(NameOf(Doc.GetNextCheckpoint(Doc.GetItemCheckpoint(2))), "four");
    AddWords(Doc, 1);
    // The new word is item 6. Taking the pending checkpoint moves it without adding one, so the
    // count stays at four: one, two, four and end.
    EXPECT_EQ(NameOf(Doc.GetItemCheckpoint(6)), "end");
    EXPECT_EQ(Doc.GetNextCheckpoint(Doc.GetItemCheckpoint(6)), nullptr);
    EXPECT_EQ(Doc.CPCount, 4);

    EXPECT_TRUE(Doc.RemoveCheckpoint(2));
    // Item 3 has no checkpoint, so the result is false and the count does not change.
    EXPECT_FALSE(Doc.RemoveCheckpoint(3));
    EXPECT_EQ(Doc.CPCount, 3);
    EXPECT_EQ(Doc.GetNextCheckpoint(one), four);
}

TEST_F(DocumentTest, ClearDropsEveryCheckpointThePendingOneIncluded)
{
    AddWords(Doc, 2);
    Doc.SetCheckpointInfo(1, 0, "a", false);
    // No item follows, so this one remains pending. It belongs to no item, and removing the items
    // alone would leave it behind.
    Doc.AddNamedCheckpointExTag("pending", false, 0);
    Doc.Clear();
    EXPECT_EQ(Doc.CPCount, 0);
    EXPECT_EQ(Doc.GetFirstCheckpoint(), nullptr);
    EXPECT_EQ(Doc.GetLastCheckpoint(), nullptr);
}

// A section runs from its checkpoint to the next named one (unnamed ones are passed over) or to
// the end; deleting it keeps the chain whole.
TEST_F(DocumentTest, DeleteSectionRemovesItemsUpToTheNextNamedCheckpoint)
{
    AddWords(Doc, 8);
    Doc.SetCheckpointInfo(2, 0, "A", false);
    Doc.SetCheckpointInfo(4, 0, "", false);
    Doc.SetCheckpointInfo(6, 0, "B", false);
    // Items 2 to 5 go, along with the unnamed checkpoint on item 4. Item 6 moves down to index 2
    // and brings "B" with it.
    Doc.DeleteSection("A");
    EXPECT_EQ(Items(Doc), (QStringList{"¶w0/0", "¶w1/0", "¶w6/0", "¶w7/0"}));
    EXPECT_EQ(Doc.CPCount, 1);
    EXPECT_EQ(NameOf(Doc.GetFirstCheckpoint()), "B");
    EXPECT_EQ(Doc.GetCheckpointItemNo(Doc.GetFirstCheckpoint()), 2);

    // An unknown name is ignored without an error. "B" has no named successor, so its section runs
    // to the end.
    Doc.DeleteSection("missing");
    Doc.DeleteSection("B");
    EXPECT_EQ(Items(Doc), (QStringList{"¶w0/0", "¶w1/0"}));
    EXPECT_EQ(Doc.CPCount, 0);
    EXPECT_EQ(Doc.GetFirstCheckpoint(), nullptr);
}

// Runs at both ends of the document, a run cut at the end, and a start beyond the end.
TEST_F(DocumentTest, DeleteItemsAtTheEnds)
{
    AddWords(Doc, 8);
    Doc.SetCheckpointInfo(0, 0, "first", false);
    Doc.SetCheckpointInfo(7, 0, "last", false);
    // Only items 5, 6 and 7 exist in this range, so the count of 10 is cut to three.
    Doc.DeleteItems(5, 10);
    EXPECT_EQ(Doc.ItemCount(), 5);
    EXPECT_EQ(Doc.FindCheckpointByName("last"), nullptr);
    // Five items remain, so index 5 is just past the last one and nothing is deleted.
    Doc.DeleteItems(5, 1);
    EXPECT_EQ(Doc.ItemCount(), 5);
    // Deleting item 0 removes the head of the chain, which must leave no first checkpoint behind.
    Doc.DeleteItems(0, 2);
    EXPECT_EQ(Items(Doc), (QStringList{"¶w2/0", "¶w3/0", "¶w4/0"}));
    EXPECT_EQ(Doc.CPCount, 0);
    EXPECT_EQ(Doc.GetFirstCheckpoint(), nullptr);
    Doc.DeleteItems(0, 3);
    EXPECT_EQ(Doc.ItemCount(), 0);
}
