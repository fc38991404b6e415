// The documents of notes: who owns them and whose settings they take when notes are copied, appended, drained, deleted, cleared and freed; replacing a note's document; style bookkeeping and the undo list; the walks over documents inside items.
#include "../storage/dvf_fixture.h"
#include "note_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/items/item_list.h"

#include <QLineEdit>

namespace {

// A root standing in for the editor: it keeps the former document of a replaced note, as an undo
// record would, and tells what it was asked.
class TEditingDoc : public TDVRootData
{
public:
    using TDVRootData::TDVRootData;

    bool ReplaceNoteDocument(TCustomDVNoteItemInfo& Note, int ItemNo, QIODevice* Stream, bool Editing) override
    {
        Asked.push_back({ItemNo, Editing});
        Undo.clear();
        QBuffer buffer(&Undo);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Note.SaveDocumentWithoutStyles(buffer));
        OptionsAfterUndoRecord = DVFOptions;
        Note.LoadDocument(Stream);
        return true;
    }

    std::vector<std::pair<int, bool>> Asked;
    QByteArray Undo;
    TDVFOptions OptionsAfterUndoRecord;
};

class NoteDocuments : public NoteTest
{
protected:
    NoteDocuments()
    {
        Doc.AddNL(QStringLiteral("main"), 0, 0);
        First = AddFootnote(QStringLiteral("one"));
        AddEndnote(QStringLiteral("two"));
        AddFootnote(QStringLiteral("three"));
    }
    // The tests' handlers see their own variables only while they run.
    ~NoteDocuments() override { Doc.OnControlAction = nullptr; }

    // Appends a line edit named Name.
    static void AddControl(TCustomDVData& Data, const QString& Name)
    {
        auto edit = std::make_unique<QLineEdit>();
        edit->setObjectName(Name);
        Data.AddControlEx("edit", std::move(edit), -1, dvvaBaseline);
    }

    // A document over a style sheet of its own.
    TDVStyle OtherSheet;
    TDVRootData Other{&OtherSheet};
    TDVFootnoteItemInfo* First;
};

} // namespace

// A copy of a note takes a copy of its document for the document it is made for; appended notes
// are numbered and take their settings in the document they were appended to, and so are the notes
// of a drained document, which keeps nothing of them (a note added to it afterwards is its first).
TEST_F(NoteDocuments, CopiesAndMovedNotesFollowTheirDocument)
{
    const std::string original = Described(Doc);
    std::unique_ptr<TCustomDVItemInfo> copy = DVDuplicateItem(*First, &Other, true);
    auto& copied = static_cast<TDVFootnoteItemInfo&>(*copy);
    EXPECT_EQ(Described(*copied.Document()), Described(*First->Document()));
    EXPECT_EQ(copied.Document()->MainDVData, &Other);
    EXPECT_EQ(copied.Document()->GetDVStyle(), &OtherSheet);
    EXPECT_EQ(copied.SeqName, "@footnote@");
    copied.Document()->AddNL(QStringLiteral("changed"), 0, 0);
    EXPECT_EQ(Described(Doc), original);

    Other.AddNL(QStringLiteral("before"), 0, 0);
    AddNote<TDVEndnoteItemInfo>(Other, QStringLiteral("own"));
    Other.AppendFrom(&Doc);
    EXPECT_EQ(Described(Other), "0:before -204:i[-205:i 0:own] 0:main -203:1[-205:1 0:one] -204:ii[-205:ii 0:two] "
                                "-203:2[-205:2 0:three]");
    for (int i = 0; i < Other.ItemCount(); ++i)
        if (auto* note = dynamic_cast<TCustomDVNoteItemInfo*>(Other.GetItem(i))) {
            EXPECT_EQ(note->Document()->MainDVData, &Other);
            EXPECT_EQ(note->ParentDVData(), &Other);
        }
    EXPECT_EQ(Described(Doc), original);

    TDVRootData drained(&Sheet);
    drained.AddNL(QStringLiteral("start"), 0, 0);
    AddNote<TDVFootnoteItemInfo>(drained, QStringLiteral("first"));
    drained.DrainFrom(&Doc);
    EXPECT_EQ(Doc.ItemCount(), 0);
    EXPECT_EQ(Doc.GetSeqList(false), nullptr);
    EXPECT_EQ(Described(drained), "0:start -203:1[-205:1 0:first] 0:main -203:2[-205:2 0:one] -204:i[-205:i 0:two] "
                                  "-203:3[-205:3 0:three]");
    EXPECT_EQ(First->Document()->MainDVData, &drained);
    EXPECT_EQ(First->ParentDVData(), &drained);
    AddFootnote(QStringLiteral("new"));
    EXPECT_EQ(Numbers(), "1");
}

// Deleting a note takes it out of the numbering and frees its document's items (a control in it
// tells the root, as one in the main document does); clearing and freeing a document with notes,
// notes inside notes too, frees them all and leaves no list behind, and the document takes new notes
// numbered from 1.
TEST_F(NoteDocuments, DeletingClearingAndFreeingNotes)
{
    QStringList destroyed;
    const auto track = [&](TDVRootData& Root) {
        Root.OnControlAction = [&destroyed, &Root](TCustomDVData* Data, TDVControlAction Action, int, QWidget* Control) {
            if (Action == dvcaDestroy)
                destroyed << Control->objectName() + (Data == &Root ? "" : " in note");
        };
    };
    track(Doc);
    AddControl(Doc, "main");
    for (int i = 0; i < Doc.ItemCount(); ++i)
        if (auto* note = dynamic_cast<TCustomDVNoteItemInfo*>(Doc.GetItem(i)))
            AddControl(*note->Document(), note->Text);
    Doc.DeleteItems(Doc.GetItemNo(First), 1);
    EXPECT_EQ(destroyed.join('|').toStdString(), "1 in note");
    EXPECT_EQ(Numbers(), "i 1");

    destroyed.clear();
    Doc.Clear();
    EXPECT_EQ(destroyed.join('|').toStdString(), "i in note|2 in note|main");
    EXPECT_EQ(Doc.GetSeqList(false), nullptr);
    AddFootnote(QStringLiteral("again"));
    AddEndnote(QStringLiteral("again"));
    EXPECT_EQ(Numbers(), "1 i");

    destroyed.clear();
    auto root = std::make_unique<TDVRootData>(&Sheet);
    track(*root);
    TDVEndnoteItemInfo* endnote = AddNote<TDVEndnoteItemInfo>(*root, QStringLiteral("x"));
    AddControl(*endnote->Document(), "outer");
    TDVFootnoteItemInfo* nested = AddNote<TDVFootnoteItemInfo>(*endnote->Document(), QStringLiteral("nested"));
    AddControl(*nested->Document(), "inner");
    root.reset();
    EXPECT_EQ(destroyed.join('|').toStdString(), "outer in note|inner in note");
}

// A note's document is replaced by a DVF stream, or emptied; a stream that does not read changes
// nothing. The containing document is asked to do it, with the item number and whether it is an
// editing operation; an editor keeps the former document and can put it back.
TEST_F(NoteDocuments, ReplacingTheDocument)
{
    TDVRootData source(&Sheet);
    source.AddNL(QStringLiteral("replaced"), 1, 0);
    source.AddNL(QStringLiteral("text"), 0, 0);
    QByteArray stream = SavedDVF(source);
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(stream.size());
    EXPECT_TRUE(First->ReplaceDocument(&buffer, 1));
    EXPECT_EQ(Described(*First->Document()), "1:replaced 0:text");

    QByteArray damaged = stream.left(stream.size() - 3) + "\r\n-203 9 0 0 0 0 0\r\n";
    QBuffer bad(&damaged);
    bad.open(QIODevice::ReadOnly);
    EXPECT_FALSE(First->ReplaceDocument(&bad, 1));
    EXPECT_EQ(Described(*First->Document()), "1:replaced 0:text");

    EXPECT_TRUE(First->ReplaceDocumentEd(nullptr));
    EXPECT_EQ(First->Document()->ItemCount(), 0);

    TEditingDoc editor(&Sheet);
    editor.DVFOptions = DVDefaultDVFOptions + dvfoSaveTextStyles + dvfoSaveParaStyles;
    TDVFootnoteItemInfo* note = AddNote<TDVFootnoteItemInfo>(editor, QStringLiteral("before"));
    const std::string before = Described(*note->Document());
    EXPECT_TRUE(note->ReplaceDocumentEd(&buffer));
    EXPECT_EQ(Described(*note->Document()), "1:replaced 0:text");
    EXPECT_EQ(editor.OptionsAfterUndoRecord, editor.DVFOptions);
    EXPECT_FALSE(editor.Undo.contains("-9 "));
    const QByteArray undoRecord = editor.Undo;
    EXPECT_TRUE(note->ReplaceDocument(nullptr, 0));
    EXPECT_FALSE(note->ReplaceDocument(&bad, 0));
    EXPECT_EQ(editor.Asked, (std::vector<std::pair<int, bool>>{{-1, true}, {0, false}}));
    QByteArray undoBytes = undoRecord;
    QBuffer undo(&undoBytes);
    undo.open(QIODevice::ReadOnly);
    EXPECT_TRUE(note->ReplaceDocument(&undo, 0));
    EXPECT_EQ(Described(*note->Document()), before);

    // A stream that takes no bytes: the options come back all the same.
    QBuffer closed;
    EXPECT_FALSE(note->SaveDocumentWithoutStyles(closed));
    EXPECT_EQ(editor.DVFOptions, DVDefaultDVFOptions + dvfoSaveTextStyles + dvfoSaveParaStyles);
}

// Styles used only in a note's document are kept when unused styles are purged, and the note's
// document and the note's own text style are renumbered with the rest.
TEST_F(NoteDocuments, StylesUsedInNotesAreKeptAndRenumbered)
{
    Doc.Clear();
    while (Sheet.TextStyles().Count() < 5)
        Sheet.TextStyles().Add();
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i) {
        Sheet.TextStyles()[i].SetStandard(false);
        Sheet.TextStyles()[i].SetStyleName(QStringLiteral("s%1").arg(i));
    }
    Doc.AddNL(QStringLiteral("main"), 0, 0);
    auto note = std::make_unique<TDVFootnoteItemInfo>(&Doc, 4, 1, false);
    TDVFootnoteItemInfo* added = note.get();
    Doc.AddItem(QString(), std::move(note));
    added->Document()->AddNL(QStringLiteral("in note"), 2, 0);

    Doc.DeleteUnusedStyles(true, false, false);

    ASSERT_EQ(Sheet.TextStyles().Count(), 3);
    EXPECT_EQ(Sheet.TextStyles()[1].StyleName(), "s2");
    EXPECT_EQ(added->Document()->GetItem(0)->StyleNo, 1);
    EXPECT_EQ(added->TextStyleNo, 2);
}

// Moving a note into the undo list takes it out of the numbering and moves its document's items
// too; coming back it is numbered again, and its document follows the document it comes back to.
TEST_F(NoteDocuments, MovingToAndFromTheUndoList)
{
    QStringList moved;
    Doc.OnControlAction = [&](TCustomDVData* Data, TDVControlAction Action, int, QWidget*) {
        if (Data == First->Document())
            moved << (Action == dvcaMoveToUndoList ? "to" : Action == dvcaMoveFromUndoList ? "from" : "other");
    };
    AddControl(*First->Document(), "c");
    const int itemNo = Doc.GetItemNo(First);
    First->MovingToUndoList(itemNo, &Doc, nullptr);
    EXPECT_EQ(moved.join('|').toStdString(), "to");
    EXPECT_EQ(Numbers(), "i 1");
    First->MovingFromUndoList(itemNo, &Doc);
    EXPECT_EQ(moved.join('|').toStdString(), "to|from");
    EXPECT_EQ(Numbers(), "1 i 2");
    EXPECT_EQ(First->Document()->MainDVData, &Doc);
}

// A note answers its document as the first and the last document inside it and no other, so the
// walks over the documents inside items reach it: enumeration goes through a note's document right
// after the note (a stop there ends the whole walk), finding an item names the note holding it, also
// inside a note's note, and normalizing a range joins texts in the documents of notes too. A note's
// document has no place in the main document's order: comparing positions across it fails as it
// does between two trees.
TEST_F(NoteDocuments, WalksReachTheDocumentsOfNotes)
{
    const struct
    {
        TDVSubDVDataPos Position;
        bool Answers;
    } positions[] = {{dvdFirst, true}, {dvdLast, true}, {dvdNext, false}, {dvdPrev, false}, {dvdChosenUp, false},
        {dvdChosenDown, false}};
    for (const auto& p : positions) {
        auto store = std::make_unique<TDVStoreSubDVData>();
        EXPECT_EQ(First->GetSubDVData(store, p.Position), p.Answers ? First->Document() : nullptr) << p.Position;
        EXPECT_EQ(store, nullptr);
    }

    TDVFootnoteItemInfo* nested = AddNote<TDVFootnoteItemInfo>(*First->Document(), QStringLiteral("nested"));
    nested->Document()->AddNL(QStringLiteral("!"), 0, -1);
    const auto name = [&](TCustomDVData* Data) {
        return QString(Data == &Doc ? "m" : Data == First->Document() ? "f" : Data == nested->Document() ? "n" : "o");
    };
    const struct
    {
        QString StopAt;
        std::string Expected;
    } walks[] = {{{}, "m0 m1 f0 f1 f2 n0 n1 n2 m2 o0 o1 m3 o0 o1"}, {"n1", "m0 m1 f0 f1 f2 n0 n1"}};
    for (const auto& walk : walks) {
        QStringList seen;
        int data = 0;
        const bool whole = Doc.EnumItems(
            [&](TCustomDVData* Data, int ItemNo, int&, const QString&, bool& Continue) {
                seen << name(Data) + QString::number(ItemNo);
                Continue = seen.last() != walk.StopAt;
            },
            data, QString());
        EXPECT_EQ(whole, walk.StopAt.isEmpty());
        EXPECT_EQ(seen.join(u' ').toStdString(), walk.Expected);
    }

    const TCustomDVItemInfo* deep = nested->Document()->GetItem(1);
    EXPECT_EQ(Doc.FindItemFrom(0, deep), 1);
    EXPECT_EQ(Doc.FindItemFrom(2, deep), -1);
    EXPECT_EQ(First->Document()->FindItemFrom(0, deep), 2);
    EXPECT_EQ(Doc.FindItemFrom(0, static_cast<TCustomDVNoteItemInfo*>(Doc.GetItem(3))->Document()->GetItem(1)), 3);

    Doc.NormalizeItemRange(0, Doc.ItemCount() - 1);
    EXPECT_EQ(Described(*nested->Document()), "-205:1 0:nested!");

    EXPECT_LT(First->Document()->ComparePositions(0, First->Document(), 2), 0);
    EXPECT_THROW(Doc.ComparePositions(1, First->Document(), 0), EDocViewError);
    EXPECT_THROW(First->Document()->ComparePositions(0, &Doc, 1), EDocViewError);
}
