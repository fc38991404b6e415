// The attribute primitives: each changes one attribute, records it, and its group undone and redone gives the document's DVF bytes before and after; calls that change nothing record nothing.
#include "tests/richtext/edit/primitives/primitives_table.h"

#include "richtext/edit/undo/checkpoint_records.h"
#include "richtext/edit/undo/item_attribute_records.h"
#include "richtext/edit/undo/modify_props_records.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/items/named_properties.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/picture_items.h"
#include "tests/richtext/edit/edit_fixture.h"

#include <QImage>

#include <map>

namespace {

std::unique_ptr<TDVGraphic> Picture(int Width, int Height)
{
    // QImage leaves the pixels of a new image uninitialised. The fill gives the picture the same
    // content on every run, which matters where documents are compared byte by byte.
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return std::make_unique<TDVBitmapGraphic>(image);
}

// A picture whose spacing, shift and hint can be changed by name.
class TNamedPicture : public TDVGraphicItemInfo, public IDVNamedProperties
{
public:
    explicit TNamedPicture(TCustomDVData* DVData) : TDVGraphicItemInfo(DVData, Picture(20, 10), dvvaBaseline)
    {
        StyleNo = dvsPicture;
    }
    // The copy has the constructor's values: this item's spacing, shift, hint and counters are not
    // carried over.
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return std::make_unique<TNamedPicture>(DVData);
    }
    // An unknown name gives false and leaves Value as it was. The false is how a caller can find
    // out that a name is wrong before it writes anything.
    bool GetIntProperty(const QString& Name, int& Value) const override
    {
        if (Name == QLatin1String("Spacing"))
            Value = Spacing;
        else if (Name == QLatin1String("VShift"))
            Value = VShift;
        else
            return false;
        return true;
    }
    bool SetIntProperty(const QString& Name, int Value) override
    {
        // Counted before the name is looked at, so a refused name counts too. A total of 0
        // therefore means that this method was not called at all, which is stronger than the
        // values being unchanged.
        ++Writes;
        if (Name == QLatin1String("Spacing"))
            Spacing = Value;
        else if (Name == QLatin1String("VShift"))
            VShift = Value;
        else
            return false;
        return true;
    }
    bool GetStrProperty(const QString& Name, QString& Value) const override
    {
        if (Name != QLatin1String("Hint"))
            return false;
        Value = Hint;
        return true;
    }
    // Leaves Writes alone: that counter speaks of integer properties only.
    bool SetStrProperty(const QString& Name, const QString& Value) override
    {
        if (Name != QLatin1String("Hint"))
            return false;
        Hint = Value;
        return true;
    }
    // Brackets is a balance and not a number of calls: it goes up before a change and down after
    // it, so 0 means that each opening call has had its closing one.
    void BeforeUndoChangeProperty() override { ++Brackets; }
    void AfterUndoChangeProperty() override { --Brackets; }

    int Writes = 0;
    int Brackets = 0;
};

// An object inside an item (as a table cell is), with one integer property.
class TNamedPart : public IDVNamedProperties
{
public:
    // Value is written even for a name the part does not have, so it means something only when the
    // result is true.
    bool GetIntProperty(const QString& Name, int& Value) const override
    {
        Value = Width;
        return Name == QLatin1String("Width");
    }
    // An unknown name leaves Width alone and returns false.
    bool SetIntProperty(const QString& Name, int Value) override
    {
        if (Name == QLatin1String("Width"))
            Width = Value;
        return Name == QLatin1String("Width");
    }
    bool GetStrProperty(const QString&, QString&) const override { return false; }
    bool SetStrProperty(const QString&, const QString&) override { return false; }
    // The starting value is the one the test of this part expects in the undo record and again
    // after the undo.
    int Width = 10;
};

// The paragraph style has to be set before AddItem, because the item's ownership moves to the
// document there and the local pointer is empty afterwards.
void AddNamedPicture(TDVEditDVData& D, int ParaNo)
{
    auto item = std::make_unique<TNamedPicture>(&D);
    item->ParaNo = ParaNo;
    D.AddItem(QStringLiteral("pic"), std::move(item));
}

TDVIntegerList Ints(std::initializer_list<int> Values)
{
    TDVIntegerList list;
    for (const int v : Values)
        list.Add(v);
    return list;
}

// The checkpoint belongs to no item yet and has nothing but its name. Do_AddCP takes it over.
std::unique_ptr<TDVCPInfo> Checkpoint(const QString& Name)
{
    auto cp = std::make_unique<TDVCPInfo>();
    cp->Name = Name;
    return cp;
}

// "ab" and "cd" in paragraphs of styles 1 and 2, then "ef" continuing the second.
void TwoParagraphs(TDVEditDVData& D)
{
    // The rows count on these item numbers. Items 0 and 1 each start a paragraph; the -1 makes
    // item 2 continue the paragraph of item 1. So item 1 serves where a paragraph start is needed
    // and item 2 where a split or a line break inside a paragraph is.
    D.AddNL(QStringLiteral("ab"), 0, 1);
    D.AddNL(QStringLiteral("cd"), 0, 2);
    D.AddNL(QStringLiteral("ef"), 0, -1);
}

// A list paragraph: its marker, then "item".
void ListParagraph(TDVEditDVData& D)
{
    // The marker is put in at index 1 and pushes "item" to index 2. The document then holds 0
    // "ab", 1 marker, 2 "item", and a call aimed at the paragraph's text has to name item 2.
    D.AddNL(QStringLiteral("ab"), 0, 0);
    D.AddNL(QStringLiteral("item"), 0, 0);
    D.SetListMarkerInfo(1, 0, 0, 1, 0, false);
}

// The variable the primitives get for their Full argument. It stands outside the functions so that
// the lambdas of the table can name it without a capture. No check looks at its value, and nothing
// here resets it between rows.
bool Full = false;

// Each row gives a name, a function that builds the document, the call to test and, where the call
// must change nothing, a closing false. The lambdas capture nothing, so a row takes its document
// from the argument and can be run again by another test.
std::vector<TPrimitiveRow> AttributeRows()
{
    return {
        {"Do_Para over two paragraphs", TwoParagraphs, [](TDVEditDVData& D) { D.Do_Para(0, 2, Full, 0); }},
        {"Do_Para with the style they have", TwoParagraphs, [](TDVEditDVData& D) { D.Do_Para(1, 2, Full, 2); },
            false},
        {"Do_ParaList over styles 1 and 2", TwoParagraphs,
            [](TDVEditDVData& D) { D.Do_ParaList(0, Ints({0, 0, 0}), Full); }},
        {"Do_ParaList with the styles they have", TwoParagraphs,
            [](TDVEditDVData& D) { D.Do_ParaList(0, Ints({1, 2}), Full); }, false},
        {"Do_NewLine joins a paragraph after a page break",
            [](TDVEditDVData& D) {
                // Item 1 starts both a paragraph and a page. Joining it to item 0 takes its
                // paragraph start, and the undo has to give back the page break along with it.
                TwoParagraphs(D);
                D.GetItem(1)->SetPageBreakBefore(true);
            },
            [](TDVEditDVData& D) { D.Do_NewLine(1, true, Full, -1); }},
        {"Do_NewLine splits a paragraph", TwoParagraphs, [](TDVEditDVData& D) { D.Do_NewLine(2, false, Full, 0); }},
        {"Do_NewLine on a paragraph start", TwoParagraphs, [](TDVEditDVData& D) { D.Do_NewLine(1, false, Full, 0); },
            false},
        {"Do_NewLine joining a break",
            [](TDVEditDVData& D) {
                // The break becomes item 3, after the three text items. Asking for it to join the
                // paragraph before it must leave the document as it is.
                TwoParagraphs(D);
                D.AddBreak();
            },
            [](TDVEditDVData& D) { D.Do_NewLine(3, true, Full, -1); }, false},
        {"Do_BR makes a line break", TwoParagraphs, [](TDVEditDVData& D) { D.Do_BR(1, true, Full); }},
        {"Do_BR makes a paragraph of a line break",
            [](TDVEditDVData& D) {
                // The line break is set on the item itself and not with Do_BR, so the starting
                // document does not depend on the primitive this row tests.
                TwoParagraphs(D);
                D.GetItem(2)->SetBR(true);
            },
            [](TDVEditDVData& D) { D.Do_BR(2, false, Full); }},
        {"Do_BR on an item that continues its paragraph", TwoParagraphs,
            [](TDVEditDVData& D) { D.Do_BR(2, true, Full); }, false},
        {"Do_PageBreak before a paragraph", TwoParagraphs, [](TDVEditDVData& D) { D.Do_PageBreak(1, true); }},
        {"Do_PageBreak taken off",
            [](TDVEditDVData& D) {
                // The page break is there from the start, so that taking it off is a real change.
                // On a plain TwoParagraphs the same call would have nothing to remove.
                TwoParagraphs(D);
                D.GetItem(1)->SetPageBreakBefore(true);
            },
            [](TDVEditDVData& D) { D.Do_PageBreak(1, false); }},
        {"Do_PageBreak on a line break",
            [](TDVEditDVData& D) {
                // As a line break, item 2 starts a line but still belongs to the paragraph of item
                // 1, so the page break is refused.
                TwoParagraphs(D);
                D.GetItem(2)->SetBR(true);
            },
            [](TDVEditDVData& D) { D.Do_PageBreak(2, true); }, false},
        {"Do_PageBreak after a list marker", ListParagraph, [](TDVEditDVData& D) { D.Do_PageBreak(2, true); }},
        {"Do_StyleNo", TwoParagraphs, [](TDVEditDVData& D) { D.Do_StyleNo(1, 2); }},
        {"Do_StyleNo to the style it has", TwoParagraphs, [](TDVEditDVData& D) { D.Do_StyleNo(1, 0); }, false},
        {"Do_StyleNo of a picture",
            [](TDVEditDVData& D) { D.AddPictureEx("p", Picture(10, 10), 0, dvvaBaseline); },
            [](TDVEditDVData& D) { D.Do_StyleNo(0, 1); }, false},
        {"Do_AssociatedTextStyleNo of a tab", [](TDVEditDVData& D) { D.AddTab(0, 0); },
            [](TDVEditDVData& D) { D.Do_AssociatedTextStyleNo(0, 2); }},
        {"Do_AssociatedTextStyleNo of text", TwoParagraphs,
            [](TDVEditDVData& D) { D.Do_AssociatedTextStyleNo(0, 2); }, false},
        {"Do_ChangeVAlign of a picture",
            [](TDVEditDVData& D) { D.AddPictureEx("p", Picture(10, 10), 0, dvvaBaseline); },
            [](TDVEditDVData& D) { D.Do_ChangeVAlign(0, dvvaAbsMiddle); }},
        {"Do_ExtraIntProperty spacing of a picture",
            [](TDVEditDVData& D) { D.AddPictureEx("p", Picture(10, 10), 0, dvvaBaseline); },
            [](TDVEditDVData& D) { D.Do_ExtraIntProperty(0, dvepSpacing, 7); }},
        {"Do_ExtraIntProperty text does not have", TwoParagraphs,
            [](TDVEditDVData& D) { D.Do_ExtraIntProperty(0, dvepSpacing, 7); }, false},
        {"Do_ExtraStrProperty hint", TwoParagraphs,
            [](TDVEditDVData& D) { D.Do_ExtraStrProperty(1, dvespHint, QStringLiteral("tip")); }},
        {"Do_ExtraStrProperty with the hint it has", TwoParagraphs,
            [](TDVEditDVData& D) { D.Do_ExtraStrProperty(1, dvespHint, QString()); }, false},
        {"Do_Tag", TwoParagraphs, [](TDVEditDVData& D) { D.Do_Tag(1, 5, false); }},
        {"Do_Tag with the tag it has", TwoParagraphs, [](TDVEditDVData& D) { D.Do_Tag(1, 0, true); }, false},
        {"Do_Tag string",
            [](TDVEditDVData& D) {
                // Switched on while the document is being started, before the row adds its items,
                // so that the items and the string tag given by the call are handled under the
                // same option.
                D.SetOptions(TDVOptions(D.GetOptions()).Include(dvoTagsArePChars));
                TwoParagraphs(D);
            },
            [](TDVEditDVData& D) { D.Do_Tag(1, TDVTag::FromString(QStringLiteral("t")), false); }},
        {"Do_AddCP", TwoParagraphs, [](TDVEditDVData& D) { D.Do_AddCP(1, Checkpoint(QStringLiteral("x"))); }},
        {"Do_AddCP after the last item", TwoParagraphs,
            [](TDVEditDVData& D) { D.Do_AddCP(-1, Checkpoint(QStringLiteral("end"))); }},
        {"Do_AddCP of none", TwoParagraphs, [](TDVEditDVData& D) { D.Do_AddCP(1, nullptr); }, false},
        {"Do_DeleteCP between two others",
            [](TDVEditDVData& D) {
                // Items 0, 1 and 2 get cp0, cp1 and cp2. Deleting cp1 leaves a neighbour on both
                // sides, so the links before and after it have to be closed, and opened again by
                // the undo.
                TwoParagraphs(D);
                for (int i = 0; i < 3; ++i)
                    D.SetCheckpointInfo(i, 0, QStringLiteral("cp%1").arg(i), false);
            },
            [](TDVEditDVData& D) { D.Do_DeleteCP(1); }},
        {"Do_MoveCP to a neighbour",
            [](TDVEditDVData& D) {
                // Both items of the move have a checkpoint of their own, with different names and
                // different last arguments. The undo therefore has two checkpoints to put back,
                // not one.
                TwoParagraphs(D);
                D.SetCheckpointInfo(0, 0, QStringLiteral("a"), true);
                D.SetCheckpointInfo(2, 0, QStringLiteral("c"), false);
            },
            [](TDVEditDVData& D) { D.Do_MoveCP(0, 2); }},
        {"Do_MoveCP onto itself",
            [](TDVEditDVData& D) {
                // The source and the target are the same item. The move must be recognised as no
                // change and not carried out as a removal followed by an insertion.
                TwoParagraphs(D);
                D.SetCheckpointInfo(1, 0, QStringLiteral("b"), false);
            },
            [](TDVEditDVData& D) { D.Do_MoveCP(1, 1); }, false},
        {"Do_MoveCP without a checkpoint", TwoParagraphs, [](TDVEditDVData& D) { D.Do_MoveCP(0, 1); }, false},
        {"Do_ModifyItemIntProperty", [](TDVEditDVData& D) { AddNamedPicture(D, 0); },
            [](TDVEditDVData& D) { D.Do_ModifyItemIntProperty(0, nullptr, nullptr, true, true, 9, "Spacing"); }},
        {"Do_ModifyItemIntProperty to the value it has", [](TDVEditDVData& D) { AddNamedPicture(D, 0); },
            [](TDVEditDVData& D) { D.Do_ModifyItemIntProperty(0, nullptr, nullptr, true, true, 1, "Spacing"); },
            false},
        {"Do_ModifyItemIntProperties", [](TDVEditDVData& D) { AddNamedPicture(D, 0); },
            [](TDVEditDVData& D) {
                // A new picture has spacing 1 and shift 0, so both values of the list differ from
                // what is there and both have to come back with one undo.
                D.Do_ModifyItemIntProperties(0, nullptr, nullptr, true, true, {{"Spacing", 4}, {"VShift", 30}});
            }},
        {"Do_ModifyItemIntProperties to the values they have", [](TDVEditDVData& D) { AddNamedPicture(D, 0); },
            [](TDVEditDVData& D) {
                // These are the values a new picture starts with. Nothing differs, so no record
                // may be made for either name.
                D.Do_ModifyItemIntProperties(0, nullptr, nullptr, true, true, {{"Spacing", 1}, {"VShift", 0}});
            },
            false},
        {"Do_ModifyItemStrProperty", [](TDVEditDVData& D) { AddNamedPicture(D, 0); },
            [](TDVEditDVData& D) { D.Do_ModifyItemStrProperty(0, nullptr, nullptr, QStringLiteral("tip"), "Hint"); }},
    };
}

// Paragraph styles 0..2 and one numbered list style.
class AttributePrimitivesTest : public EditTest
{
protected:
    // The paragraph style added here is number 2, which TwoParagraphs gives to its second
    // paragraph. The list style is number 0, the one ListParagraph's marker names. Both have to
    // exist before a row builds its document.
    AttributePrimitivesTest()
    {
        Sheet.ParaStyles().Add().LeftIndent = 10;
        Sheet.ListStyles().Add().Levels.Add();
    }
};

TEST_F(AttributePrimitivesTest, EachGroupUndoneAndRedoneGivesTheDocumentBack)
{
    // The rows share one document. Formatting is handed over as a function because it belongs to
    // the editor, while the check itself is given just the document.
    for (const TPrimitiveRow& row : AttributeRows())
        CheckPrimitiveRow(Data(), [this] { Edit->Format(); }, row);
}

TEST_F(AttributePrimitivesTest, UndoSwitchedOffChangesTheDocumentAndRecordsNothing)
{
    for (const TPrimitiveRow& row : AttributeRows()) {
        // A call that changes nothing would fail the comparison below, which asks for different
        // bytes.
        if (!row.Changes)
            continue;
        SCOPED_TRACE(row.Name);
        // The document still holds what the row before built and changed, and the item numbers of
        // this row count from an empty one.
        Data().Clear();
        row.Build(Data());
        Edit->Format();
        const QByteArray before = PrimitiveDVF(Data());
        // With a limit of 0 the list keeps no group. The primitive still has to do its work: a
        // change must not depend on whether a record of it can be kept.
        Data().UndoList->SetLimit(0);
        Data().BeginUndoSequence(dvutCustom, true);
        row.Call(Data());
        Data().EndUndoSequence();
        EXPECT_NE(PrimitiveDVF(Data()), before);
        EXPECT_EQ(Data().UndoList->Count(), 0);
        // Put back at the end of each pass, so that a row's document is built and formatted
        // without the limit of 0.
        Data().UndoList->SetLimit(-1);
    }
}

TEST_F(AttributePrimitivesTest, UndoingAParagraphListGivesEveryItemItsOwnStyleBack)
{
    TwoParagraphs(Data());
    Edit->Format();
    Data().BeginUndoSequence(dvutPara, true);
    // The three items have the styles 1, 2 and 2 and all get 0. A record that kept a single old
    // style for the whole range could not give them back, so each item is checked by itself below,
    // including item 2, which starts no paragraph.
    EXPECT_TRUE(Data().Do_ParaList(0, Ints({0, 0, 0}), Full));
    Data().EndUndoSequence();
    Data().UndoList->Undo(Data());
    EXPECT_EQ(Data().GetItem(0)->ParaNo, 1);
    EXPECT_EQ(Data().GetItem(1)->ParaNo, 2);
    EXPECT_EQ(Data().GetItem(2)->ParaNo, 2);
}

TEST_F(AttributePrimitivesTest, APageBreakAfterAListMarkerGoesToTheMarker)
{
    ListParagraph(Data());
    Edit->Format();
    // Makes sure of the item numbers first: if the marker were elsewhere, the checks below would
    // speak of the wrong items.
    ASSERT_EQ(Data().GetItem(1)->StyleNo, dvsListMarker);
    // The call names the text, item 2, but the marker, item 1, is what starts the paragraph. The
    // break has to go to the paragraph's first item, and the text must go on continuing the
    // marker's line.
    Data().Do_PageBreak(2, true);
    EXPECT_TRUE(Data().GetItem(1)->PageBreakBefore());
    EXPECT_FALSE(Data().GetItem(2)->PageBreakBefore());
    EXPECT_TRUE(Data().GetItem(2)->SameAsPrev());
}

TEST_F(AttributePrimitivesTest, APageBreakLeavesALineBreakAlone)
{
    TwoParagraphs(Data());
    // Item 2 continued its paragraph until now; from here on it starts a line inside it. The call
    // must neither add a page break nor turn the line break into something else.
    Data().GetItem(2)->SetBR(true);
    Data().Do_PageBreak(2, true);
    EXPECT_TRUE(Data().GetItem(2)->BR());
    EXPECT_FALSE(Data().GetItem(2)->PageBreakBefore());
}

TEST_F(AttributePrimitivesTest, ATextStyleSetsWhetherTheItemHoldsUnicode)
{
    // The text is empty, so the flag can go from set to clear and back without any characters to
    // convert.
    Data().AddNL(QString(), 0, 0);
    ASSERT_TRUE(Data().GetItem(0)->ItemOptions.Contains(dvioUnicode));
    // The flag follows the new style in both directions: AnsiStyle clears it, and style 1 sets it
    // again.
    Data().Do_StyleNo(0, AnsiStyle);
    EXPECT_FALSE(Data().GetItem(0)->ItemOptions.Contains(dvioUnicode));
    Data().Do_StyleNo(0, 1);
    EXPECT_TRUE(Data().GetItem(0)->ItemOptions.Contains(dvioUnicode));
}

TEST_F(AttributePrimitivesTest, WrongPlacesRaiseAndRecordNothing)
{
    TwoParagraphs(Data());
    // This one checkpoint decides which places are wrong: item 1 is taken, so adding there fails,
    // while item 0 and the place after the last item, -1, have none to delete.
    Data().SetCheckpointInfo(1, 0, QStringLiteral("b"), false);
    // One sequence stays open around all five calls. If one of them recorded something before
    // raising its error, the group would not be empty and would show up in the undo list at the
    // end.
    Data().BeginUndoSequence(dvutCustom, true);
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"Invalid class typecast", [this] { Data().Do_ChangeVAlign(0, dvvaAbsTop); }},
        {"Checkpoint error", [this] { Data().Do_AddCP(1, Checkpoint(QStringLiteral("again"))); }},
        {"Checkpoint error", [this] { Data().Do_DeleteCP(0); }},
        {"Checkpoint error", [this] { Data().Do_DeleteCP(-1); }},
        {"This item has no properties that can be changed by name",
            [this] { Data().Do_ModifyItemIntProperty(0, nullptr, nullptr, false, false, 1, "Width"); }},
    };
    for (const auto& [message, call] : calls) {
        try {
            call();
            // Reached only when the call returned normally. An exception of another class is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "no error for " << message;
        } catch (const EDocViewError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    Data().EndUndoSequence();
    EXPECT_EQ(Data().UndoList->Count(), 0);
    // Still 1: the refused addition was not counted, and the two refused deletions took nothing
    // away.
    EXPECT_EQ(Data().CPCount, 1);
}

TEST_F(AttributePrimitivesTest, AnUnknownPropertyNameWritesNothing)
{
    AddNamedPicture(Data(), 0);
    // The document owns the picture. The cast holds because AddNamedPicture put an item of this
    // very class at index 0.
    auto* item = static_cast<TNamedPicture*>(Data().GetItem(0));
    Data().BeginUndoSequence(dvutModifyItem, true);
    // The good name stands first on purpose. Writing the list from front to back would set Spacing
    // to 5 before "Colour" turned out to be unknown, so the names have to be checked before the
    // first write.
    EXPECT_THROW(Data().Do_ModifyItemIntProperties(0, nullptr, nullptr, false, false, {{"Spacing", 5}, {"Colour", 1}}),
        EDocViewError);
    EXPECT_THROW(Data().Do_ModifyItemStrProperty(0, nullptr, nullptr, QStringLiteral("x"), "Alt"), EDocViewError);
    Data().EndUndoSequence();
    // SetIntProperty counts refused names as well, so 0 shows that not even an attempt was made.
    // Comparing Spacing alone would miss a value written and then set back.
    EXPECT_EQ(item->Writes, 0);
    EXPECT_EQ(item->Spacing, 1);
    EXPECT_EQ(Data().UndoList->Count(), 0);
}

TEST_F(AttributePrimitivesTest, APropertyOfAnObjectInsideTheItemIsUndoneAndRedone)
{
    AddNamedPicture(Data(), 0);
    Edit->Format();
    auto* item = static_cast<TNamedPicture*>(Data().GetItem(0));
    // The document does not own the part; the calls get its address. It therefore has to stay
    // alive and in place for as long as records that name it are undone or redone.
    TNamedPart part;
    Data().BeginUndoSequence(dvutModifyItem, true);
    TDVUndoModifyItemIntProperty* record
        = Data().Do_ModifyItemIntProperty(0, &part, nullptr, false, false, 25, "Width");
    Data().EndUndoSequence();
    ASSERT_NE(record, nullptr);
    // The record holds the value to go back to, 10, and not the 25 just written.
    EXPECT_EQ(record->Value, 10);
    EXPECT_EQ(part.Width, 25);
    // The changed object is the part, but any calls that announce a change go to the item around
    // it, and they have to be balanced.
    EXPECT_EQ(item->Brackets, 0);
    Data().UndoList->Undo(Data());
    EXPECT_EQ(part.Width, 10);
    Data().RedoList->Redo(Data());
    EXPECT_EQ(part.Width, 25);
    // Changed meanwhile to the recorded value: the undo changes nothing and records nothing to redo.
    part.Width = 10;
    // The redo has left a record that leads back to 10, and the part already has that value.
    Data().UndoList->Undo(Data());
    TDVUndoList& redo = *Data().RedoList;
    // Either outcome is accepted: no group at all or a last group without records. The count is
    // tested first so that Items is not asked for index -1.
    EXPECT_TRUE(redo.Count() == 0 || redo.Items(redo.Count() - 1)->Count() == 0);
    EXPECT_EQ(part.Width, 10);
}

// A table's record: it keeps a row number and hands it to the record its undo makes.
class TRowRecord : public TDVUndoModifyItemIntProperty
{
public:
    // The -1 stands for a row not handed over, which the test can tell from the 3 it sets.
    int Row = -1;
    // Gives the undo an empty record of this same class to fill. Without this override the
    // opposite record would not be a TRowRecord and would have no place for the row.
    std::unique_ptr<TDVUndoModifyItemProps> GetOppositeClass() const override { return std::make_unique<TRowRecord>(); }
    void SetOppositeUndoInfoProps(TDVUndoModifyItemProps& UndoInfo) override
    {
        // The cast relies on GetOppositeClass above having made the record, so the two overrides
        // have to be changed together.
        static_cast<TRowRecord&>(UndoInfo).Row = Row;
    }
};

TEST_F(AttributePrimitivesTest, APropertyRecordsUndoMakesARecordOfItsOwnClass)
{
    AddNamedPicture(Data(), 0);
    Edit->Format();
    Data().BeginUndoSequence(dvutModifyItem, true);
    // The primitive fills the record passed to it and returns it as its base class, so the cast
    // leads back to the TRowRecord made in this call.
    auto* record = static_cast<TRowRecord*>(
        Data().Do_ModifyItemIntProperty(0, nullptr, std::make_unique<TRowRecord>(), true, true, 6, "Spacing"));
    ASSERT_NE(record, nullptr);
    // Set before the undo, since the undo is what copies the row into the opposite record.
    record->Row = 3;
    Data().EndUndoSequence();
    Data().UndoList->Undo(Data());
    ASSERT_EQ(Data().RedoList->Count(), 1);
    const auto* opposite = dynamic_cast<const TRowRecord*>(Data().RedoList->Items(0)->Items(0));
    ASSERT_NE(opposite, nullptr);
    EXPECT_EQ(opposite->Row, 3);
    // The opposite holds the value the undo replaced. Spacing went from 1 to 6 and back to 1, so a
    // redo needs the 6.
    EXPECT_EQ(opposite->Value, 6);
}

TEST_F(AttributePrimitivesTest, MarkersOfAGroupAreRecordedAndTheirUndoRecordsTheOpposite)
{
    TwoParagraphs(Data());
    Edit->Format();
    Data().BeginUndoSequence(dvutModifyItem, true);
    Data().Do_ItemModifyTerminator(1, true);
    Data().Do_ReformateRange(0, 2, true);
    Data().Do_ItemModifyTerminator(1, false);
    Data().EndUndoSequence();
    // Taken after the group and not before it. The three records change no content, so their undo
    // has to leave these same bytes.
    const QByteArray dvf = PrimitiveDVF(Data());
    ASSERT_EQ(Data().UndoList->Count(), 1);
    EXPECT_EQ(Data().UndoList->Items(0)->Count(), 3);
    Data().UndoList->Undo(Data());
    EXPECT_EQ(PrimitiveDVF(Data()), dvf);
    ASSERT_EQ(Data().RedoList->Count(), 1);
    const TDVUndoInfos& redo = *Data().RedoList->Items(0);
    ASSERT_EQ(redo.Count(), 3);
    // Undone from the last record to the first: the closing terminator comes back as an opening one.
    const auto* first = dynamic_cast<const TDVUndoModifyItemTerminator*>(redo.Items(0));
    // The middle of three records stays in the middle when the order is reversed. It has to come
    // back with the flag and the last item number, 2, given to Do_ReformateRange.
    const auto* range = dynamic_cast<const TDVUndoReformateRange*>(redo.Items(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(first->Opening);
    EXPECT_TRUE(range->RequiresSuperFormat());
    EXPECT_EQ(range->LastAffectedItemNo, 2);
}

TEST_F(AttributePrimitivesTest, CheckpointsKeepTheirChainThroughUndoAndRedo)
{
    TwoParagraphs(Data());
    // With checkpoints on items 0 and 2, the one added to item 1 has to be linked in between them
    // and not at either end.
    Data().SetCheckpointInfo(0, 0, QStringLiteral("a"), false);
    Data().SetCheckpointInfo(2, 0, QStringLiteral("c"), false);
    Edit->Format();
    Data().BeginUndoSequence(dvutAddCheckpoint, true);
    Data().Do_AddCP(1, Checkpoint(QStringLiteral("b")));
    Data().EndUndoSequence();
    // Follows the chain from its first checkpoint and adds the separate counter, as in "a b c /3".
    // A checkpoint that was unlinked but still counted, or the other way round, shows as a
    // difference.
    auto names = [this] {
        QStringList list;
        for (TDVCPInfo* cp = Data().FirstCP; cp; cp = cp->Next)
            list << cp->Name;
        return list.join(QLatin1Char(' ')) + QStringLiteral(" /%1").arg(Data().CPCount);
    };
    EXPECT_EQ(names(), QStringLiteral("a b c /3"));
    Data().UndoList->Undo(Data());
    EXPECT_EQ(names(), QStringLiteral("a c /2"));
    Data().RedoList->Redo(Data());
    EXPECT_EQ(names(), QStringLiteral("a b c /3"));
    // The checkpoint also points back to its item. After an undo and a redo that pointer has to be
    // set again, which the names alone would not show.
    EXPECT_EQ(Data().GetItem(1)->Checkpoint->ItemInfo, Data().GetItem(1));
}

TEST_F(AttributePrimitivesTest, AControlsSizeIsUndoneAndRedone)
{
    auto control = std::make_unique<QWidget>();
    control->resize(40, 20);
    // Kept because the document takes over the control in the next call, and the size is read from
    // the widget itself.
    QWidget* widget = control.get();
    Data().AddControlEx("c", std::move(control), 0, dvvaBaseline);
    Edit->Format();
    Data().BeginUndoSequence(dvutModifyItem, true);
    // The control is already 40 by 20, so the call must record nothing and the closed sequence
    // must leave no group behind.
    Data().Do_Resize(0, 40, 20);
    Data().EndUndoSequence();
    EXPECT_EQ(Data().UndoList->Count(), 0);
    Data().BeginUndoSequence(dvutModifyItem, true);
    Data().Do_Resize(0, 60, 30);
    Data().EndUndoSequence();
    EXPECT_EQ(widget->size(), QSize(60, 30));
    ASSERT_EQ(Data().UndoList->Count(), 1);
    Data().UndoList->Undo(Data());
    EXPECT_EQ(widget->size(), QSize(40, 20));
    Data().RedoList->Redo(Data());
    EXPECT_EQ(widget->size(), QSize(60, 30));
}

} // namespace

