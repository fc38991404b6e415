// Closed undo groups kept packed: every record kind packed and unpacked undoes and redoes as before, packed groups dropped by the limit or cleared free what they keep, typing coalesces with a group unpacked again, and long runs of Undo and Redo restore every step.
#include "tests/richtext/edit/edit_fixture.h"

#include "richtext/edit/undo/checkpoint_records.h"
#include "richtext/edit/undo/item_attribute_records.h"
#include "richtext/edit/undo/item_records.h"
#include "richtext/edit/undo/para_records.h"
#include "richtext/edit/undo/substring_undo.h"
#include "richtext/edit/undo/typing_undo.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/label_item.h"
#include "richtext/model/text/unicode_text.h"

#include <QPointer>

#include <typeindex>
#include <vector>

namespace {

// The Do_ calls in these tests take item text in its raw form, so their string literals pass
// through this conversion first.
TDVRawByteString LogRaw(const QString& s) { return DVUWideToRaw(s); }

// A control, "abcdef" "gh" (style 1) in one paragraph with a label and a picture, then "ijk" and
// "lmn" as paragraphs. The control comes first: the DVF keeps its place, which edits below it
// leave alone.
void Sample(TDVEditDVData& D)
{
    // The tests name these items by index: 0 the control, 1 "abcdef", 2 "gh", 3 the label, 4 the
    // picture, 5 "ijk", 6 "lmn". A paragraph number of -1 continues the paragraph before. An item
    // added or moved here shifts the numbers that the table of record kinds relies on.
    auto control = std::make_unique<QWidget>();
    control->resize(30, 12);
    D.AddControlEx("control", std::move(control), 0, dvvaBaseline);
    D.AddNL(QStringLiteral("abcdef"), 0, 0);
    D.AddNL(QStringLiteral("gh"), 1, -1);
    auto label = std::make_unique<TDVLabelItemInfo>(&D, 0, QStringLiteral("label"));
    label->SetSameAsPrev(true);
    D.AddItem(QString(), std::move(label));
    // The 3 is the label's own index, after the control and the two texts, and has to follow it if
    // the order above changes.
    D.GetItem(3)->Inserted(&D, 3);
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    D.AddPictureEx("picture", std::make_unique<TDVBitmapGraphic>(image), -1, dvvaBaseline);
    D.AddNL(QStringLiteral("ijk"), 0, 0);
    D.AddNL(QStringLiteral("lmn"), 0, 1);
}

// A record's class and action.
struct TRecordShape
{
    // A type_index can be copied and compared, which a bare type_info does not allow, so shapes
    // can be kept in a vector and compared as a whole by the defaulted operator below.
    std::type_index Type;
    TDVUndoAction Action;
    bool operator==(const TRecordShape&) const = default;
};

// Copies out what identifies the records of a group, in their order. The result holds plain values
// and no pointers into the group, so it can still be compared after the group has been packed and
// unpacked.
std::vector<TRecordShape> Shapes(const TDVUndoInfos& Group)
{
    std::vector<TRecordShape> shapes;
    for (int i = 0; i < Group.Count(); ++i) {
        // The reference matters: typeid applied to it gives the class of the actual record, while
        // typeid of a pointer would give the pointer's static type for all of them.
        const auto& record = *Group.Items(i);
        shapes.push_back({typeid(record), record.Action});
    }
    return shapes;
}

class UndoLogTest : public EditTest
{
protected:
    UndoLogTest()
    {
        // The tests use text style 1 and paragraph style 1, so both collections get one more entry
        // before a document is built.
        Sheet.TextStyles().Add();
        Sheet.ParaStyles().Add();
    }
    TDVUndoList& Undos() const { return *Data().UndoList; }
    // The DVF and the sizes of the embedded controls (which the DVF does not keep).
    QByteArray State() const
    {
        // With the sample the DVF is followed by "30x12", and by "33x17" once the control is
        // resized. The row that resizes it depends on this suffix to show a difference between the
        // states.
        QByteArray state = DVF();
        for (int i = 0; i < Data().ItemCount(); ++i)
            if (auto* item = dynamic_cast<TDVControlItemInfo*>(Data().GetItem(i)))
                state += QByteArray::number(item->Control()->width()) + 'x' + QByteArray::number(item->Control()->height());
        return state;
    }
    TDVUndoList& Redos() const { return *Data().RedoList; }
    // One group of Calls, laid out afterwards as the editing operations do.
    void Step(const std::function<void(TDVEditDVData&)>& Calls, TDVUndoType Type = dvutCustom)
    {
        // The Do_ calls between Begin and End are recorded as one group, so one Undo takes all of
        // them back. Layout comes after the group is closed.
        Data().BeginUndoSequence(Type, true);
        Calls(Data());
        Data().EndUndoSequence();
        Format();
    }
    // A step elsewhere that closes the group before it: the last text item's style switched.
    void OtherStep()
    {
        // Walks back over items with a negative style number, which are not text, so the document
        // needs at least one text item or the index runs below zero. The style toggles between 0
        // and 1, so two calls in a row leave the document as it was while adding two groups.
        Step([](TDVEditDVData& d) {
            int last = d.ItemCount() - 1;
            while (d.GetItem(last)->StyleNo < 0)
                --last;
            d.Do_StyleNo(last, d.GetItem(last)->StyleNo == 1 ? 0 : 1);
        });
    }
};

TEST_F(UndoLogTest, EveryRecordKindPackedAndUnpackedUndoesAndRedoesAsBefore)
{
    // The Do_ calls want a variable to report into, but the test does not read it. The rows
    // capture it by reference, so it is declared before the table and outlives it.
    bool fr = false;
    struct TRow
    {
        const char* Name;
        std::function<void(TDVEditDVData&)> Calls;
        // A record of this class must be in the group.
        std::type_index Kind;
    };
    const TRow rows[] = {
        {"text style", [](TDVEditDVData& d) { d.Do_StyleNo(1, 1); }, typeid(TDVUndoStyleNoInfo)},
        {"text style of a label", [](TDVEditDVData& d) { d.Do_AssociatedTextStyleNo(3, 1); },
            typeid(TDVUndoAssociatedTextStyleNoInfo)},
        {"vertical alignment", [](TDVEditDVData& d) { d.Do_ChangeVAlign(4, dvvaAbsMiddle); }, typeid(TDVUndoChangeVAlignInfo)},
        {"control size", [](TDVEditDVData& d) { d.Do_Resize(0, 33, 17); }, typeid(TDVUndoResizeInfo)},
        {"extra integer property", [](TDVEditDVData& d) { d.Do_ExtraIntProperty(4, dvepVShift, 7); },
            typeid(TDVUndoExtraIntProperty)},
        {"reformatted range with a style",
            [](TDVEditDVData& d) {
                // The style change gives the step a visible effect: item 2 goes from style 1 to 0,
                // and the loop below demands that the state after a step differs from the one
                // before.
                d.Do_ReformateRange(1, 4, false);
                d.Do_StyleNo(2, 0);
            },
            typeid(TDVUndoReformateRange)},
        {"a split: the rest of the text moves into a new item, shared with the record",
            [&](TDVEditDVData& d) {
                // The string returned here is handed on to the inserted item, so two records of
                // the group have to do with the same text. Undo has to take the style, the new
                // item and the deletion back in reverse order, since the item numbers hold only at
                // their own stage.
                TDVRawByteString rest = d.Do_DeleteSubstring(1, 3, -1);
                d.Do_InsertItem(2, rest, fr, false, d.CreateTextItem(0, 0, false, true, 1));
                d.Do_StyleNo(1, 1);
            },
            typeid(TDVUndoDeleteSubstringInfo)},
        {"an item inserted that starts a paragraph",
            [&](TDVEditDVData& d) {
                TDVRawByteString s = LogRaw(QStringLiteral("new"));
                d.Do_InsertItem(2, s, fr, false, d.CreateTextItem(0, 1, false, false, 0));
            },
            typeid(TDVUndoInsertItemInfo)},
        {"items inserted",
            [&](TDVEditDVData& d) {
                TDVItemList list;
                list.AddObject(LogRaw(QStringLiteral("two")), d.CreateTextItem(0, 0, false, true, 1));
                list.AddObject(LogRaw(QStringLiteral("one")), d.CreateTextItem(0, 1, false, false, 0));
                d.Do_InsertItems(5, list, fr, false);
            },
            typeid(TDVUndoInsertItemsInfo)},
        {"characters inserted", [](TDVEditDVData& d) { d.Do_InsertSubstring(5, 2, LogRaw(QStringLiteral("xy"))); },
            typeid(TDVUndoInsertSubstringInfo)},
        {"text replaced", [](TDVEditDVData& d) { d.Do_ChangeTextR(6, LogRaw(QStringLiteral("other"))); },
            typeid(TDVUndoChangeTextInfo)},
        {"paragraph styles",
            [&](TDVEditDVData& d) {
                // The two entries are for items 5 and 6. Item 6 already has paragraph style 1, so
                // the change that shows comes from item 5, which goes from 0 to 1.
                TDVIntegerList styles;
                styles.Add(1);
                styles.Add(1);
                d.Do_ParaList(5, styles, fr);
            },
            typeid(TDVUndoParaListInfo)},
        {"a paragraph joined", [&](TDVEditDVData& d) { d.Do_NewLine(6, true, fr, 0); }, typeid(TDVUndoNewLineInfo)},
        {"a line break", [&](TDVEditDVData& d) { d.Do_BR(6, true, fr); }, typeid(TDVUndoBRInfo)},
        {"a page break", [](TDVEditDVData& d) { d.Do_PageBreak(5, true); }, typeid(TDVUndoPageBreakInfo)},
        {"a checkpoint added",
            [](TDVEditDVData& d) {
                // The name is set before the move, because the pointer is empty once the
                // checkpoint has been handed over.
                auto checkpoint = std::make_unique<TDVCPInfo>();
                checkpoint->Name = QStringLiteral("here");
                d.Do_AddCP(2, std::move(checkpoint));
            },
            typeid(TDVUndoAddCPInfo)},
        // Records that stay whole objects inside the packed group.
        {"an item deleted", [&](TDVEditDVData& d) { d.Do_DeleteItem(4, fr); }, typeid(TDVUndoDeleteItemInfo)},
        {"items deleted", [&](TDVEditDVData& d) { d.Do_DeleteItems(2, 4, fr); }, typeid(TDVUndoDeleteItemsInfo)},
        {"a tag", [](TDVEditDVData& d) { d.Do_Tag(1, TDVTag(5), true); }, typeid(TDVUndoTagInfo)},
        {"an extra text property", [](TDVEditDVData& d) { d.Do_ExtraStrProperty(4, dvespHint, QStringLiteral("hint")); },
            typeid(TDVUndoExtraStrProperty)},
        {"an item replaced",
            [](TDVEditDVData& d) { d.Do_ModifyItem(1, LogRaw(QStringLiteral("zz")), d.CreateTextItem(0, 1, false, false, 0)); },
            typeid(TDVUndoModifyItemInfo)},
    };
    // A row makes three groups, undoes three, redoes two and undoes two, so it ends with no group
    // left to undo and the next row can again expect exactly one after its own step.
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Data().Clear();
        Sample(Data());
        Format();
        const QByteArray before = State();
        Step(row.Calls);
        const QByteArray after = State();
        // A step without effect would let the comparisons below pass without testing anything, so
        // the row stops here if nothing changed.
        ASSERT_NE(after, before);
        ASSERT_EQ(Undos().Count(), 1);
        // Taken while the group is still the newest one, as the reference for the comparison after
        // it has been packed.
        const std::vector<TRecordShape> shapes = Shapes(*Undos().Items(0));
        bool found = false;
        for (const TRecordShape& shape : shapes)
            found = found || shape.Type == row.Kind;
        ASSERT_TRUE(found);

        // Closed, then read where it stands (unpacked there), then packed again by a third step.
        OtherStep();
        const QByteArray afterOther = State();
        EXPECT_TRUE(Shapes(*Undos().Items(0)) == shapes);
        OtherStep();
        // The two undos take back the two style switches, the newer first, which leaves the state
        // right after the row's own step. The third undo then has to work on the row's group
        // itself.
        Undos().Undo(Data());
        Undos().Undo(Data());
        EXPECT_EQ(State().toStdString(), after.toStdString());
        Undos().Undo(Data());
        EXPECT_EQ(State().toStdString(), before.toStdString());
        // The redo list packs its closed groups too.
        ASSERT_EQ(Redos().Count(), 3);
        Redos().Redo(Data());
        EXPECT_EQ(State().toStdString(), after.toStdString());
        // The second redo brings back the first style switch and gives afterOther. The third group
        // stays in the redo list, so the two undos that follow empty the undo list.
        Redos().Redo(Data());
        EXPECT_EQ(State().toStdString(), afterOther.toStdString());
        Undos().Undo(Data());
        Undos().Undo(Data());
        EXPECT_EQ(State().toStdString(), before.toStdString());
    }
}

TEST_F(UndoLogTest, PackedGroupsLeavingTheListFreeTheItemsTheyKeep)
{
    struct TRow
    {
        const char* Name;
        std::function<void()> Drop;
        // How many of the four deleted controls are destroyed.
        int Destroyed;
    };
    const TRow rows[] = {
        {"limit lowered to two", [this] { Edit->SetUndoLimit(2); }, 2},
        {"limit of three reached by the next group",
            [this] {
                // Four groups exist already. The fifth exceeds the limit of four and pushes out
                // the oldest, and lowering the limit to three pushes out the next, so two controls
                // are destroyed along two different paths.
                Edit->SetUndoLimit(4);
                OtherStep();
                Edit->SetUndoLimit(3);
            },
            2},
        {"history cleared", [this] { Edit->ClearUndo(); }, 4},
        {"editor destroyed", [this] { Edit.reset(); }, 4},
    };
    // Outlives the editors, which tell it of the controls their records destroy.
    int destroyedInUndoList = 0;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        destroyedInUndoList = 0;
        // Each row starts with a new editor, since the last one destroys its own and the others
        // leave their limits and history changed.
        Edit = std::make_unique<TDocViewEdit>();
        Edit->SetTextBackend(std::make_shared<TFixedTextBackend>());
        Edit->SetStyle(&Sheet);
        Edit->OnControlAction = [&](TCustomDVData*, TDVControlAction Action, int, QWidget*) {
            // The comparison adds 1 for a control destroyed while an undo record holds it and 0
            // for other actions.
            destroyedInUndoList += Action == dvcaDestroyInUndoList;
        };
        // A QPointer turns null when its widget is destroyed, so it shows the real end of the
        // control independently of the events the editor reports.
        std::vector<QPointer<QWidget>> controls;
        for (int i = 0; i < 4; ++i) {
            auto widget = std::make_unique<QWidget>();
            widget->resize(20, 10);
            // The raw pointer has to be taken before the move below, which leaves the unique_ptr
            // empty.
            controls.emplace_back(widget.get());
            Data().AddNL(QStringLiteral("text"), 0, 0);
            Data().AddControlEx("control", std::move(widget), -1, dvvaBaseline);
        }
        Format();
        // Each step deletes the last control and splits the text before it (a shared string).
        for (int i = 3; i >= 0; --i)
            Step([&](TDVEditDVData& d) {
                // Text i is item 2i and its control item 2i + 1. The split-off rest takes the
                // index of the deleted control, so the item count and the numbers of the other
                // pairs stay the same. The oldest groups hold the last controls, and those are the
                // first to go when the limit bites.
                bool fr = false;
                d.Do_DeleteItem(2 * i + 1, fr);
                TDVRawByteString rest = d.Do_DeleteSubstring(2 * i, 3, -1);
                d.Do_InsertItem(2 * i + 1, rest, fr, false, d.CreateTextItem(0, 0, false, true, 1));
            });
        ASSERT_EQ(Undos().Count(), 4);
        row.Drop();
        int gone = 0;
        for (const QPointer<QWidget>& control : controls)
            gone += control.isNull();
        EXPECT_EQ(gone, row.Destroyed);
        EXPECT_EQ(destroyedInUndoList, row.Destroyed);
        if (Edit) {
            // What is left still undoes: its controls come back.
            const int left = Undos().Count();
            // The count was read before the loop because it shrinks with each Undo.
            for (int i = 0; i < left; ++i)
                Undos().Undo(Data());
            int components = 0;
            for (int i = 0; i < Data().ItemCount(); ++i)
                components += Data().GetItem(i)->StyleNo == dvsComponent;
            // With the limit at two, two groups are left and both bring a control back. In the
            // limit of three row, three groups are left, but one is the style switch, so min(3, 4
            // - 2) again gives 2. After clearing, both values are 0.
            EXPECT_EQ(components, std::min(left, 4 - row.Destroyed));
        }
    }
    // The last row left Edit empty, so the fixture gets an editor again.
    Edit = std::make_unique<TDocViewEdit>();
}

TEST_F(UndoLogTest, TypingCoalescesWithATypingGroupUnpackedAgain)
{
    Data().AddNL(QStringLiteral("xy"), 0, 0);
    Data().AddNL(QStringLiteral("zz"), 0, 0);
    Format();
    // Imitates a keystroke: the text is changed directly, without a recording Do_ call, and
    // AddTyping then tells the undo list where the character went. The text has to be changed
    // first, at the same offset. Offsets count from 1, so 'a' at 2 turns "xy" into "xay".
    const auto type = [this](int Offs, QChar c) {
        TDVRawByteString text = Data().GetItemTextR(0);
        DVUInsert(DVUWideToRaw(QString(c)), text, Offs, Data().GetItem(0)->ItemOptions);
        Data().SetItemTextR(0, text);
        Undos().AddTyping(0, Offs, true);
    };
    type(2, 'a');
    type(3, 'b');
    OtherStep();
    ASSERT_EQ(Undos().Count(), 2);
    Undos().Undo(Data());
    // The typing group is the last again: the next character joins it.
    type(4, 'c');
    // The undone style switch has left the undo list, and 'c' has extended the record of 'a' and
    // 'b' instead of opening a second group, hence one group and a length of 3.
    ASSERT_EQ(Undos().Count(), 1);
    EXPECT_EQ(static_cast<TDVUndoTypingInfo*>(Undos().Items(0)->Items(0))->Length, 3);
    EXPECT_EQ(Data().GetItemTextW(0), "xabcy");
    // Undone character by character into the redo list, whose typing group is packed by another
    // group and unpacked again.
    Undos().Undo(Data());
    Undos().Undo(Data());
    // The last character goes first: "xabcy", then "xaby", then "xay". One group thus needs as
    // many Undo calls as it has characters.
    EXPECT_EQ(Data().GetItemTextW(0), "xay");
    Redos().Redo(Data());
    Redos().Redo(Data());
    EXPECT_EQ(Data().GetItemTextW(0), "xabcy");
    // Three undos for the three characters, all from the one typing group, and below three redos
    // to bring them back.
    for (int i = 0; i < 3; ++i)
        Undos().Undo(Data());
    EXPECT_EQ(Data().GetItemTextW(0), "xy");
    for (int i = 0; i < 3; ++i)
        Redos().Redo(Data());
    EXPECT_EQ(Data().GetItemTextW(0), "xabcy");
}

TEST_F(UndoLogTest, LongRunsOfUndoAndRedoRestoreEveryStep)
{
    for (int p = 0; p < 6; ++p) {
        Data().AddNL(QStringLiteral("first words of paragraph"), 0, 0);
        Data().AddNL(QStringLiteral(" and more"), 1, -1);
    }
    Format();
    // Gives the selected text the style number passed to ApplyStyleConversion_ as its first
    // argument, here 1.
    Data().FCurStyleConversion = [](TCustomDocViewEdit*, int, int, int UserData, bool, int& NewStyleNo, bool) {
        NewStyleNo = UserData;
    };
    const std::function<void(TDVEditDVData&, int)> edits[] = {
        [](TDVEditDVData& d, int n) {
            // Bold on the first word of a paragraph.
            const int item = (n * 5) % d.ItemCount();
            // Offsets count from 1 and the end is exclusive, so 1 to 6 covers five characters.
            // Earlier edits may have left a short item: with three characters the end is capped at
            // 4, just after the last.
            d.SetSelectionBounds(item, 1, item, std::min(6, int(d.GetItemTextW(item).size()) + 1));
            d.ApplyStyleConversion_(1, dvscTextStyle, false);
        },
        [](TDVEditDVData& d, int n) {
            // The selection reaches into the next item, so the last item is left out of the
            // choice. This needs at least two items, as the divisor would otherwise be zero.
            const int item = (n * 3) % (d.ItemCount() - 1);
            d.SetSelectionBounds(item, 2, item + 1, 2);
            d.DeleteSelection();
        },
        [](TDVEditDVData& d, int n) {
            const int item = (n * 7) % d.ItemCount();
            d.SetSelectionBounds(item, 1, item, 1);
            TDVRawByteString text = LogRaw(QStringLiteral("typed"));
            QString error;
            d.InsertSomething(d.CreateTextItem(0, 0, false, true, 0), text, false, false, false, error);
        },
        [](TDVEditDVData& d, int n) {
            const int item = (n * 11) % d.ItemCount();
            d.SetSelectionBounds(item, 1, item, 1);
            d.ApplyParaStyle(n % 2, dvscParaStyle);
        },
    };
    // states[0] is the untouched document and states[i] the one after group i. The two loops at
    // the end rely on this pairing.
    std::vector<QByteArray> states{DVF()};
    for (int n = 0; n < 80; ++n) {
        const int groups = Undos().Count();
        // In a group of its own, as the editor's commands run them.
        Data().BeginUndoSequence(dvutCustom, true);
        edits[n % std::size(edits)](Data(), n);
        Data().EndUndoSequence();
        Format();
        // An edit that opened no group changed nothing.
        if (Undos().Count() > groups) {
            states.push_back(DVF());
        } else {
            ASSERT_EQ(DVF(), states.back()) << n;
        }
    }
    // Edits that change nothing are allowed, but enough have to take effect for the runs to be
    // long.
    ASSERT_GT(states.size(), 30u);
    // One group per recorded state: if the undo limit had dropped a group, or an edit had left
    // two, the walk back would no longer match the states.
    ASSERT_EQ(size_t(Undos().Count()), states.size() - 1);
    for (size_t i = states.size() - 1; i > 0; --i) {
        Undos().Undo(Data());
        ASSERT_EQ(DVF().toStdString(), states[i - 1].toStdString()) << i;
    }
    for (size_t i = 1; i < states.size(); ++i) {
        Redos().Redo(Data());
        ASSERT_EQ(DVF().toStdString(), states[i].toStdString()) << i;
    }
}

} // namespace
