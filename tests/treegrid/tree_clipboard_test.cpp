// The clipboard: offered formats, copy, cut and paste within and between trees, lazy rendering, the tree
// reference, and damaged pasted data.
#include "data_fixture.h"

#include "treegrid/clipboard/clipboard_formats.h"
#include "treegrid/clipboard/lazy_tree_mime_data.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

const QStringList kAllFormats = {"Lazy Tree Data",   "HTML Format", "Rich Text Format Without Objects",
                                 "Rich Text Format", "CSV",         "Unicode text",
                                 "Plain text"};

// A(A1 A2) B C, every format offered.
struct TClipTree : TTextTree
{
    PLazyNode a, a1, a2, b, c;
    int Saves = 0;
    TClipTree()
    {
        Tree.TreeOptions().SetSelectionOptions({toMultiSelect});
        for (const QString& name : kAllFormats)
            Tree.ClipboardFormats().Add(name);
        a = Add(nullptr, "A");
        a1 = Add(a, "A1");
        a2 = Add(a, "A2");
        b = Add(nullptr, "B");
        c = Add(nullptr, "C");
        BaseSave = Tree.OnSaveNode;
        Tree.OnSaveNode = [this](TBaseLazyTree* t, PLazyNode n, QDataStream& s) {
            ++Saves;
            BaseSave(t, n, s);
        };
    }
    // The counting handler goes with this object; the tree may still save while it goes.
    ~TClipTree() { Tree.OnSaveNode = BaseSave; }
    std::function<void(TBaseLazyTree*, PLazyNode, QDataStream&)> BaseSave;
    void Select(std::initializer_list<PLazyNode> nodes)
    {
        Tree.ClearSelection();
        for (PLazyNode n : nodes)
            Tree.SetSelected(n, true);
    }
};

TEST(TreeClipboard, OfferedFormatsFollowTheTreeKindAndItsList)
{
    TClipTree strings;
    EXPECT_EQ(strings.Tree.GetNativeClipboardFormats(), kAllFormats);

    TTreeHarness plain;
    for (const QString& name : kAllFormats)
        EXPECT_EQ(plain.tree.ClipboardFormats().Add(name) >= 0, name == "Lazy Tree Data") << name.toStdString();
    EXPECT_EQ(plain.tree.GetNativeClipboardFormats(), QStringList{"Lazy Tree Data"});
    EXPECT_EQ(plain.tree.ClipboardFormats().Add("No such format"), -1);

    TTextTree none;
    EXPECT_TRUE(none.Tree.GetNativeClipboardFormats().isEmpty());
    none.Tree.OnGetUserClipboardFormats = [](TBaseLazyTree*, QStringList& formats) { formats << "Own"; };
    EXPECT_EQ(none.Tree.GetNativeClipboardFormats(), QStringList{"Own"});
    // Names are found whatever their letter case, and kept once, sorted.
    EXPECT_EQ(none.Tree.ClipboardFormats().Add("csv"), 0);
    EXPECT_EQ(none.Tree.ClipboardFormats().Add("CSV"), 0);
    EXPECT_EQ(none.Tree.ClipboardFormats().Add("unicode TEXT"), 1);
    EXPECT_EQ(none.Tree.ClipboardFormats().Items(), (QStringList{"CSV", "Unicode text"}));
    // Assigning a tree copies its list, name by name, as far as the receiving tree can render them.
    plain.tree.Assign(strings.Tree);
    EXPECT_EQ(plain.tree.ClipboardFormats().Items(), QStringList{"Lazy Tree Data"});
    none.Tree.Assign(strings.Tree);
    EXPECT_EQ(none.Tree.ClipboardFormats().Count(), 7);
}

// A name registered again counts as its latest registration, whatever the priorities: its tree class decides which
// trees may list it, and lookups by name answer it.
TEST(TreeClipboard, ANameRegisteredTwiceCountsAsItsLatestRegistration)
{
    TClipboardFormatList& registry = TClipboardFormatList::Instance();
    registry.Add("Testee card", tcBaseLazyTree, 60, "application/x-testee-card");
    registry.Add("TESTEE CARD", tcCustomLazyStringTree, 40, "application/x-testee-card-2");
    const TClipboardFormatListEntry* found = registry.FindFormat("testee Card");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Description.toStdString(), "TESTEE CARD");
    EXPECT_EQ(found->MimeType.toStdString(), "application/x-testee-card-2");
    EXPECT_EQ(found->TreeClass, tcCustomLazyStringTree);

    TTreeHarness plain;
    EXPECT_EQ(plain.tree.ClipboardFormats().Add("Testee card"), -1) << "now a string tree's format only";
    TTextTree strings;
    EXPECT_EQ(strings.Tree.ClipboardFormats().Add("testee card"), 0);
    EXPECT_EQ(strings.Tree.ClipboardFormats().Items(), QStringList{"TESTEE CARD"});

    // Registered once more, for every tree, with another MIME type under a lower priority again.
    registry.Add("Testee Card", tcBaseLazyTree, 30, "application/x-testee-card");
    EXPECT_EQ(registry.FindFormat("TESTEE card")->Priority, 30u);
    EXPECT_EQ(registry.FindMimeType("application/x-testee-card")->Priority, 30u);
    EXPECT_EQ(plain.tree.ClipboardFormats().Add("Testee card"), 0);
}

// Insert lists a name as Add does: the list stays sorted and each name is there once, so the index only has to be a
// place in the list; an index outside it is refused and changes nothing.
TEST(TreeClipboard, InsertTakesTheNamesAddTakesAndRefusesAPlaceOutsideTheList)
{
    TTextTree strings;
    TClipboardFormats& formats = strings.Tree.ClipboardFormats();
    struct TCase
    {
        int Index;
        const char* Name;
        QStringList After;
    };
    const TCase cases[] = {
        {0, "Unicode text", {"Unicode text"}},
        {1, "csv", {"CSV", "Unicode text"}},
        {2, "HTML format", {"CSV", "HTML Format", "Unicode text"}},
        {0, "unicode TEXT", {"CSV", "HTML Format", "Unicode text"}},
        {1, "No such format", {"CSV", "HTML Format", "Unicode text"}},
        {3, "Plain text", {"CSV", "HTML Format", "Plain text", "Unicode text"}},
    };
    for (const TCase& c : cases) {
        formats.Insert(c.Index, c.Name);
        EXPECT_EQ(formats.Items(), c.After) << c.Index << " " << c.Name;
    }
    for (const int outside : {-1, 5, 100}) {
        EXPECT_THROW(formats.Insert(outside, "Rich Text Format"), std::out_of_range) << outside;
        EXPECT_EQ(formats.Count(), 4) << outside;
    }

    TTreeHarness plain;
    plain.tree.ClipboardFormats().Insert(0, "CSV");
    EXPECT_EQ(plain.tree.ClipboardFormats().Count(), 0) << "a string tree's format";
    plain.tree.ClipboardFormats().Insert(0, "lazy tree data");
    EXPECT_EQ(plain.tree.ClipboardFormats().Items(), QStringList{"Lazy Tree Data"});
}

TEST(TreeClipboard, CopyRendersOnlyWhenPastedAndPastesWithinAndBetweenTrees)
{
    TClipTree source;
    source.Select({source.a, source.c});
    source.Tree.CopyToClipBoard();
    EXPECT_EQ(source.Saves, 0);
    EXPECT_TRUE(source.Tree.TreeStates().Contains(tsCopyPending));
    EXPECT_EQ(source.Tree.CutCopyCount(), 2u);

    // Within the tree: under B, in their order, with the copy events.
    int copying = 0, copied = 0;
    source.Tree.OnNodeCopying = [&](TBaseLazyTree*, PLazyNode, PLazyNode parent, bool& allowed) {
        EXPECT_EQ(parent, source.b);
        allowed = true;
        ++copying;
    };
    source.Tree.OnNodeCopied = [&](TBaseLazyTree*, PLazyNode) { ++copied; };
    source.Tree.SetFocusedNode(source.b);
    EXPECT_TRUE(source.Tree.PasteFromClipboard());
    EXPECT_GT(source.Saves, 0);
    EXPECT_EQ(source.Shape(), "A(A1 A2) B(A(A1 A2) C) C");
    EXPECT_EQ(copying, 2);
    EXPECT_EQ(copied, 2);
    ExpectConsistent(source.Tree);

    // Into another tree, whose load handler receives the texts; the source stays as it is.
    TClipTree target;
    target.Tree.SetFocusedNode(nullptr);
    EXPECT_TRUE(target.Tree.PasteFromClipboard());
    EXPECT_EQ(target.Shape(), "A(A1 A2) B C A(A1 A2) C");
    EXPECT_EQ(source.Shape(), "A(A1 A2) B(A(A1 A2) C) C");
    ExpectConsistent(target.Tree);

    // A refused copy is removed again and the next one still comes.
    target.Tree.OnNodeCopying = [&](TBaseLazyTree*, PLazyNode node, PLazyNode, bool& allowed) {
        allowed = target.TextOf(node) != "A";
    };
    target.Tree.SetFocusedNode(target.b);
    target.Tree.SetDefaultPasteMode(amInsertAfter);
    EXPECT_TRUE(target.Tree.PasteFromClipboard());
    EXPECT_EQ(target.Shape(), "A(A1 A2) B C C A(A1 A2) C");
    ExpectConsistent(target.Tree);
}

TEST(TreeClipboard, PastedNodesKeepTheirOrderInEveryMode)
{
    struct TCase
    {
        TLTNodeAttachMode Mode;
        const char* Focus;
        const char* Expected;
    };
    const TCase cases[] = {
        {amInsertBefore, "", "B C X Y"}, // no focused node: first children of the root
        {amInsertBefore, "Y", "X B C Y"},
        {amInsertAfter, "X", "X B C Y"},
        {amAddChildFirst, "Y", "X Y(B C)"},
        {amAddChildLast, "Y", "X Y(B C)"},
    };
    for (const TCase& c : cases) {
        TClipTree source;
        source.Select({source.b, source.c});
        source.Tree.CopyToClipBoard();
        TTextTree target;
        PLazyNode x = target.Add(nullptr, "X");
        PLazyNode y = target.Add(nullptr, "Y");
        target.Tree.SetFocusedNode(std::string(c.Focus) == "X" ? x : std::string(c.Focus) == "Y" ? y : nullptr);
        target.Tree.SetDefaultPasteMode(c.Mode);
        EXPECT_TRUE(target.Tree.PasteFromClipboard());
        EXPECT_EQ(target.Shape(), c.Expected) << c.Mode;
        ExpectConsistent(target.Tree);
    }
}

TEST(TreeClipboard, CutNodesGoOnlyWhenPasted)
{
    // Into another tree: the nodes move, and the source deletes nothing more afterwards.
    {
        TClipTree source;
        TClipTree target;
        source.Select({source.a, source.b});
        source.Tree.CutToClipBoard();
        EXPECT_EQ(source.Shape(), "A(A1 A2) B C");
        EXPECT_TRUE(source.Tree.TreeStates().Contains(tsCutPending));
        target.Tree.SetFocusedNode(target.c);
        EXPECT_TRUE(target.Tree.PasteFromClipboard());
        EXPECT_EQ(source.Shape(), "C");
        EXPECT_EQ(target.Shape(), "A(A1 A2) B C(A(A1 A2) B)");
        EXPECT_FALSE(source.Tree.TreeStates().Contains(tsCutPending));
        ExpectConsistent(source.Tree);
        ExpectConsistent(target.Tree);
    }
    // Within the tree: moved under C.
    {
        TClipTree t;
        t.Select({t.a});
        t.Tree.CutToClipBoard();
        t.Tree.SetFocusedNode(t.c);
        EXPECT_TRUE(t.Tree.PasteFromClipboard());
        EXPECT_EQ(t.Shape(), "B C(A(A1 A2))");
        EXPECT_FALSE(t.Tree.TreeStates().Contains(tsCutPending));
        ExpectConsistent(t.Tree);
    }
    // A read-only tree cuts nothing.
    {
        TClipTree t;
        t.Select({t.a});
        t.Tree.TreeOptions().SetMiscOptions(t.Tree.TreeOptions().MiscOptions() + TLTMiscOptions(toReadOnly));
        t.Tree.CutToClipBoard();
        EXPECT_FALSE(t.Tree.TreeStates().Contains(tsCutPending));
        EXPECT_FALSE(t.Tree.PasteFromClipboard());
    }
}

TEST(TreeClipboard, ReplacingTheClipboardCancelsThePendingCopyAndTheReferenceDiesWithItsTree)
{
    auto source = std::make_unique<TClipTree>();
    source->Select({source->b});
    source->Tree.CopyToClipBoard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The reference is answered although only the tree's formats are listed in its order.
    EXPECT_EQ(TBaseLazyTree::GetTreeFromDataObject(data), &source->Tree);

    auto other = new QMimeData;
    other->setText("outside");
    QGuiApplication::clipboard()->setMimeData(other);
    EXPECT_FALSE(source->Tree.TreeStates().Contains(tsCopyPending));
    EXPECT_EQ(source->Tree.CutCopyCount(), 0u);
    EXPECT_EQ(TBaseLazyTree::GetTreeFromDataObject(other), nullptr);

    // Text from another program is no tree data: nothing is pasted.
    EXPECT_FALSE(source->Tree.PasteFromClipboard());

    // Another process's reference, and a reference to a tree that is gone, reach no tree.
    QMimeData foreign;
    foreign.setData(TClipboardFormatList::ReferenceMimeType(), TreeReferenceData(source->Tree.RegistryId()));
    EXPECT_EQ(TBaseLazyTree::GetTreeFromDataObject(&foreign), &source->Tree);
    QByteArray otherProcess = TreeReferenceData(source->Tree.RegistryId());
    otherProcess[0] = static_cast<char>(otherProcess[0] + 1);
    foreign.setData(TClipboardFormatList::ReferenceMimeType(), otherProcess);
    EXPECT_EQ(TBaseLazyTree::GetTreeFromDataObject(&foreign), nullptr);
    foreign.setData(TClipboardFormatList::ReferenceMimeType(), TreeReferenceData(source->Tree.RegistryId()));
    source.reset();
    EXPECT_EQ(TBaseLazyTree::GetTreeFromDataObject(&foreign), nullptr);
}

TEST(TreeClipboard, AClosingTreeLeavesItsCopyOnTheClipboardAsPlainData)
{
    auto source = std::make_unique<TClipTree>();
    source->Select({source->a});
    source->Tree.CopyToClipBoard();
    const QString text = source->Tree.ContentToUnicode(tstCutCopySet, "\t");
    source.reset();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), text);
    EXPECT_EQ(TBaseLazyTree::GetTreeFromDataObject(data), nullptr);

    TClipTree target;
    EXPECT_TRUE(target.Tree.PasteFromClipboard());
    EXPECT_EQ(target.Shape(), "A(A1 A2) B C A(A1 A2)");
}

TEST(TreeClipboard, TheApplicationsOwnFormatsAreOfferedAndRenderedByItsEvent)
{
    TClipTree t;
    t.Tree.OnGetUserClipboardFormats = [](TBaseLazyTree*, QStringList& formats) { formats << "application/x-own"; };
    int renders = 0;
    t.Tree.OnRenderOLEData = [&](TBaseLazyTree*, const QString& format, bool forClipboard, QByteArray& data) {
        ++renders;
        EXPECT_TRUE(forClipboard);
        if (format == "application/x-own")
            data = "own data";
    };
    t.Select({t.b});
    t.Tree.CopyToClipBoard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->formats().contains("application/x-own"));
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(data->data("application/x-own"), QByteArray("own data"));
    EXPECT_EQ(data->text(), "B\r\n");
    EXPECT_TRUE(data->data("application/x-unknown").isEmpty());
}

TEST(TreeClipboard, DamagedTreeDataIsRefusedAndChangesNothing)
{
    TClipTree source;
    source.Select({source.a});
    const QByteArray good = source.Tree.RenderOLEData("Lazy Tree Data", false);
    ASSERT_GT(good.size(), 4);
    const QByteArray cases[] = {
        QByteArray("\x01\x00", 2),
        good.left(good.size() - 1),
        QByteArray("\xFF\xFF\xFF\xFF", 4) + good.mid(4),
        QByteArray("\x05\x00\x00\x00", 4) + "12345",
        good.left(4) + QByteArray(good.size() - 4, '\x7F'),
    };
    const QString mime = TClipboardFormatList::Instance().FindFormat("Lazy Tree Data")->MimeType;
    for (const QByteArray& bytes : cases) {
        TClipTree t;
        QMimeData data;
        data.setData(mime, bytes);
        EXPECT_THROW(t.Tree.ProcessOLEData(nullptr, &data, t.b, amAddChildLast, false), ELazyTreeError);
        EXPECT_EQ(t.Shape(), "A(A1 A2) B C");
        EXPECT_EQ(t.Tree.UpdateCount(), 0);
        ExpectConsistent(t.Tree);
    }
}

} // namespace
