// The node stream: saving and loading trees (streams, files, versions 0 to 2), damaged input, chunk handling.
#include "data_fixture.h"

#include "support/full_filesystem.h"
#include "support/temp_dir.h"

#include <QFile>

#include <cstdint>
#include <stdexcept>

namespace {

// Writes the low byte first and drops what does not fit: Le(0x2045, 2) gives the bytes 45 20.
QByteArray Le(std::uint64_t value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// Six 16-bit words make 12 bytes. A count of 0 is still written, as four zero bytes; only a
// negative count leaves the field out, which the older versions and the "no count" case need.
QByteArray Header(int version, long long count = -1)
{
    QByteArray h = Le(0x2045, 2) + Le(0x56, 2) + Le(0x54, 2) + Le(version, 2) + Le(0x20, 2) + Le(0x2046, 2);
    if (count >= 0)
        h += Le(static_cast<std::uint64_t>(count), 4);
    return h;
}

// A chunk is a 4-byte type, a 4-byte size and the body. The size is that of the body unless one is
// given, which lets a test write a size that does not match. The parameter is wide enough for
// 0xFFFFFFFF to count as given and not as negative.
QByteArray Chunk(int type, const QByteArray& body, long long size = -1)
{
    return Le(static_cast<std::uint32_t>(type), 4) +
           Le(static_cast<std::uint32_t>(size >= 0 ? size : body.size()), 4) + body;
}

// A version-2 base body.
QByteArray Base(std::uint32_t children, std::uint32_t height, std::uint16_t states, int checkState = 0)
{
    // The fields add up to 4 + 4 + 2 + 1 + 1 + 1 + 4 = 17 bytes.
    return Le(children, 4) + Le(height, 4) + Le(states, 2) + Le(50, 1) + Le(checkState, 1) + Le(0, 1) + Le(0, 4);
}

// A node chunk: the base chunk with the children's chunks, then more chunks.
QByteArray Node(const QByteArray& base, const QByteArray& children = {}, const QByteArray& more = {})
{
    // Children lie inside the base chunk, right behind its fixed fields, while user data follows
    // the base chunk. A reader therefore meets all children before the parent's own data. A leaf
    // without more chunks takes 8 + 8 + 17 = 33 bytes.
    return Chunk(1, Chunk(2, base + children) + more);
}

// Byte order and stream version are fixed so that the bytes do not depend on Qt's defaults. "x"
// becomes a 4-byte length of 2 and one UTF-16 unit, 6 bytes.
QByteArray UserText(const QString& text)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setVersion(QDataStream::Qt_6_4);
    s << text;
    return Chunk(4, bytes);
}

// The state names are bit positions, so each has to be shifted to become a mask.
const std::uint16_t kVisibleInitialized = (1u << vsVisible) | (1u << vsInitialized);

// A(A1(A11) A2) B with heights, check states and an expanded A.
struct TSampleTree : TTextTree
{
    PLazyNode a, a1, a11, a2, b;
    // Heights, check state and expansion differ between nodes on purpose: a value that is lost or
    // given to the wrong node then changes the output of Describe.
    TSampleTree()
    {
        a = Add(nullptr, "A");
        a1 = Add(a, "A1");
        a11 = Add(a1, "A11");
        a2 = Add(a, QString::fromUtf8("Б2 <&\">"));
        b = Add(nullptr, "B");
        Tree.SetNodeHeight(a1, 30);
        Tree.SetNodeHeight(b, 7);
        Tree.SetCheckType(a2, ctCheckBox);
        Tree.SetCheckState(a2, csCheckedNormal);
        Tree.SetExpanded(a, true);
    }
};

// What a loaded tree must show of its nodes, in tree order: text, height, check and the kept states.
std::vector<std::string> Describe(TTextTree& t)
{
    std::vector<std::string> out;
    // Walks without initialising, since initialising a node here would change the very states
    // being described.
    for (PLazyNode n = t.Tree.GetFirstNoInit(); n; n = t.Tree.GetNextNoInit(n)) {
        // The two subtracted states are left out of the comparison because a loaded tree need not
        // have them as the saved one did.
        out.push_back(t.TextOf(n).toStdString() + " h" + std::to_string(n->NodeHeight) + " c" +
                      std::to_string(n->CheckState) + "/" + std::to_string(n->CheckType) + " s" +
                      std::to_string((n->States.Get() - TLazyNodeStates{vsHeightMeasured, vsInitialUserData}).Bits()) + " l" + std::to_string(t.Tree.GetNodeLevel(n)));
    }
    return out;
}

// A tree saved to a file on a full disk (which refuses what was held back until the file closes)
// is reported, and the former file stays as it was.
TEST(TreeStream, ASaveOnAFullDiskIsReportedAndTheFormerFileStays)
{
    // The test needs a small file system it can fill up. Where that cannot be set up, the test is
    // skipped with the reason instead of failing.
    TFullFilesystem full;
    if (!full.Problem().isEmpty())
        GTEST_SKIP() << full.Problem().toStdString();
    const QString file = full.KeepFile("tree.bin", "previous");
    TSampleTree source;
    EXPECT_THROW(source.Tree.SaveToFile(file), std::runtime_error);
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), "previous");
    // The folder must hold the former file and nothing else, so a failed save may not leave a
    // partial file behind.
    EXPECT_EQ(full.Files(), QStringList{"tree.bin"});
}

// Takes the same tree through memory and through a file, then checks that failing loads and saves
// are reported and leave the saved file whole.
TEST(TreeStream, ATreeSavedAndLoadedComesBackIdenticalAsStreamAndFile)
{
    TSampleTree source;
    const std::vector<std::string> expected = Describe(source);
    ASSERT_EQ(expected.size(), 5u);

    TTextTree viaStream;
    viaStream.Load(source.Saved());
    EXPECT_EQ(Describe(viaStream), expected);
    EXPECT_EQ(viaStream.Shape(), source.Shape());
    ExpectConsistent(viaStream.Tree);

    TTempDir dir;
    const QString file = dir.FilePath("tree.bin");
    source.Tree.SaveToFile(file);
    TTextTree viaFile;
    // This node must be gone after loading, because loading from a file replaces the content and
    // does not add to it.
    viaFile.Add(nullptr, "replaced");
    viaFile.Tree.LoadFromFile(file);
    EXPECT_EQ(Describe(viaFile), expected);
    ExpectConsistent(viaFile.Tree);
    EXPECT_THROW(viaFile.Tree.LoadFromFile(dir.FilePath("missing.bin")), std::runtime_error);
    // A file that cannot be written is reported; the one saved before stays whole.
    EXPECT_THROW(source.Tree.SaveToFile(dir.FilePath("no/such/folder/tree.bin")), std::runtime_error);
    QFile::setPermissions(file, QFile::ReadOwner);
    // Some users may write in spite of the permissions, so the test first tries whether they hold.
    // Opening for writing would empty the file, but the branch that reads it again is entered only
    // when the opening failed.
    if (!QFile(file).open(QIODevice::WriteOnly)) {
        EXPECT_THROW(viaFile.Tree.SaveToFile(file), std::runtime_error);
        TTextTree again;
        again.Tree.LoadFromFile(file);
        EXPECT_EQ(Describe(again), expected);
    }
}

TEST(TreeStream, LayoutOfAnEmptyTreeAndOfOneNode)
{
    TTextTree empty;
    EXPECT_EQ(empty.Saved(), Header(2, 0));

    // Everything that could add chunks to the node is switched off step by step, so the expected
    // bytes can be written out by hand.
    TTextTree one;
    one.Tree.SetNodeDataSize(0);
    one.Tree.OnSaveNode = nullptr;
    one.Tree.OnGetText = nullptr;
    one.Tree.StringTreeOptions().SetStringOptions({});
    // With this option saving would initialise the node and could change its states after they are
    // read below.
    one.Tree.TreeOptions().SetMiscOptions(one.Tree.TreeOptions().MiscOptions() - TLTMiscOptions(toInitOnSave));
    PLazyNode n = one.Tree.AddChild(nullptr);
    one.Tree.SetNodeHeight(n, 18);
    // The states are taken last, after the height was set, because the stream is expected to hold
    // exactly these bits.
    const std::uint16_t states = static_cast<std::uint16_t>(n->States.Get().Bits());
    // Without a save handler and captions, a node is its base chunk only.
    EXPECT_EQ(one.Saved(), Header(2, 1) + Node(Base(0, 18, states)));
    // Saving a single node uses the same layout as a whole tree, with a count of 1.
    EXPECT_EQ(one.Saved(n), Header(2, 1) + Node(Base(0, 18, states)));

    TTextTree loaded;
    loaded.Load(Header(2, 0));
    EXPECT_EQ(loaded.Tree.RootNodeCount(), 0u);
}

TEST(TreeStream, OlderVersionsAreReadUntilTheEndOfTheStream)
{
    // Version 0 and 1 base bodies: 12 bytes with the states as one byte, its top bit meaning selected.
    auto oldBase = [](std::uint32_t children, std::uint32_t height, std::uint8_t states) {
        // The fields add up to 4 + 4 + 1 + 1 + 1 + 1 = 12 bytes. Compared with version 2, the
        // states take one byte instead of two and the last 4 bytes are absent.
        return Le(children, 4) + Le(height, 4) + Le(states, 1) + Le(50, 1) + Le(2, 1) + Le(2, 1);
    };
    for (int version : {0, 1}) {
        for (bool multiSelect : {false, true}) {
            TTextTree t;
            if (multiSelect)
                t.Tree.TreeOptions().SetSelectionOptions({toMultiSelect});
            // In 0x81 the top bit is set, so this child is the only node stored as selected.
            const QByteArray child = Chunk(1, Chunk(2, oldBase(0, 12, 0x81)) + UserText("C"));
            // The header carries no count here. The reader has to take top-level nodes, first P
            // with its child and then Q, until the data ends.
            t.Load(Header(version) + Chunk(1, Chunk(2, oldBase(1, 20, 0x21) + child) + UserText("P")) +
                   Chunk(1, Chunk(2, oldBase(0, 9, 0x01)) + UserText("Q")));
            EXPECT_EQ(t.Shape(), "P(C) Q") << version;
            PLazyNode p = t.Tree.GetFirst();
            EXPECT_EQ(p->NodeHeight, 20);
            EXPECT_TRUE(p->States.Contains(vsExpanded));
            EXPECT_TRUE(p->States.Contains(vsVisible));
            EXPECT_EQ(p->CheckState, csCheckedNormal);
            // The stored selection is taken over only when the tree allows multi-select.
            EXPECT_EQ(t.Tree.Selected(p->FirstChild), multiSelect);
            EXPECT_EQ(t.Tree.SelectedCount(), multiSelect ? 1 : 0);
            ExpectConsistent(t.Tree);
        }
    }
}

TEST(TreeStream, DamagedStreamsAreRejectedAndTheTreeStaysAsItWas)
{
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        // The error code expected, which tells the kinds of damage apart: header, format, version,
        // chunk order or node content.
        int HelpContext;
    };
    const QByteArray good = Node(Base(0, 18, kVisibleInitialized), {}, UserText("x"));
    // Promises two children but holds one, so reading the second would run past the base chunk.
    const QByteArray parentOfTwo = Node(Base(2, 18, kVisibleInitialized), good);
    // Room for more nodes than counted, so each fault is met where it lies, not by the count's bound.
    const QByteArray pad(80, '\0');
    // Each entry breaks one rule. For example, the last sub-chunk in "sub-chunk past its node"
    // claims 40 bytes and has 2, so it would reach 38 bytes beyond its node. The child count of
    // 4000000000 fits an unsigned 32-bit field but would turn negative in a signed one.
    const TCase cases[] = {
        {"short header", Header(2).left(11), 2004},
        {"no count", Header(2), 2004},
        {"wrong format", Header(2, 0).replace(0, 1, "X"), 2002},
        {"unknown version", Header(3, 0), 2003},
        {"anchor missing", Header(2, 1) + Chunk(2, Base(0, 18, 0)) + pad, 2005},
        {"truncated node", Header(2, 1) + good.left(good.size() - 3), 2006},
        {"negative chunk size", Header(2, 1) + Chunk(1, {}, 0xFFFFFFFF) + pad, 2006},
        {"huge chunk size", Header(2, 1) + Chunk(1, good, 0x7FFFFFFF) + pad, 2006},
        {"count beyond the data", Header(2, 1000000) + good, 2006},
        {"one node fewer than counted", Header(2, 2) + good, 2006},
        {"child count beyond the data", Header(2, 1) + Node(Base(4000000000u, 18, 0)) + pad, 2006},
        {"child missing from its parent", Header(2, 1) + parentOfTwo, 2006},
        {"base chunk too small", Header(2, 1) + Chunk(1, Chunk(2, Base(0, 18, 0).left(12))) + pad, 2006},
        {"height above 65535", Header(2, 1) + Node(Base(0, 70000, 0)) + pad, 2006},
        {"unknown check state", Header(2, 1) + Node(Base(0, 18, 0, 9)) + pad, 2006},
        {"two base chunks", Header(2, 1) + Chunk(1, Chunk(2, Base(0, 18, 0)) + Chunk(2, Base(0, 18, 0))), 2006},
        {"empty node chunk", Header(2, 2) + Chunk(1, {}) + good + pad, 2006},
        {"empty node chunk, old version", Header(1) + Chunk(1, {}) + Chunk(1, Chunk(2, Le(0, 12))), 2006},
        {"node without its base chunk", Header(2, 1) + Chunk(1, UserText("user data") + Chunk(3, Le('x', 2))) + pad, 2006},
        {"child without its base chunk", Header(2, 1) + Node(Base(1, 18, 0), Chunk(1, UserText("child's data"))) + pad, 2006},
        {"sub-chunk past its node", Header(2, 1) + Chunk(1, Chunk(2, Base(0, 18, 0)) + Chunk(4, "ab", 40)), 2006},
        {"second node damaged", Header(2, 2) + good + Chunk(7, pad), 2005},
        {"old version, trailing bytes", Header(1) + Chunk(1, Chunk(2, Le(0, 12))) + "xyz", 2006},
    };
    for (const TCase& c : cases) {
        // Each case starts from a fresh filled tree, so that one case cannot spoil the next and a
        // lost node would be noticed.
        TSampleTree t;
        const std::vector<std::string> before = Describe(t);
        try {
            t.Load(c.Bytes);
            // Reached only if the damaged bytes load without an exception. Exceptions of another
            // type are not caught here and fail the test.
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const ELazyTreeError& e) {
            EXPECT_EQ(e.HelpContext(), c.HelpContext) << c.Name << ": " << e.what();
        }
        EXPECT_EQ(Describe(t), before) << c.Name;
        // The update bracket must be closed on the error path too, or the tree would stay locked
        // against updates.
        EXPECT_EQ(t.Tree.UpdateCount(), 0) << c.Name;
        ExpectConsistent(t.Tree);
        // Adding is checked the same way.
        QBuffer buffer;
        buffer.setData(c.Bytes);
        buffer.open(QIODevice::ReadOnly);
        // Here the target is a node inside the tree, so a half-read node would show up as an extra
        // child of A.
        EXPECT_THROW(t.Tree.AddFromStream(buffer, t.a), ELazyTreeError) << c.Name;
        EXPECT_EQ(Describe(t), before) << c.Name;
    }
}

TEST(TreeStream, TransientStatesAndSelectionFromTheStreamAreDropped)
{
    // These states describe work in progress or something measured in the running tree, so a value
    // from a stream would be out of place.
    const std::uint16_t transient = (1u << vsChecking) | (1u << vsCutOrCopy) | (1u << vsDeleting) |
                                    (1u << vsClearing) | (1u << vsToggling) | (1u << vsHeightMeasured);
    const std::uint16_t selected = 1u << vsSelected;
    // The first node carries all these bits and the second none, so the first node's bits can only
    // have been removed by the load.
    const QByteArray bytes = Header(2, 2) + Node(Base(0, 18, kVisibleInitialized | transient | selected)) +
                             Node(Base(0, 18, kVisibleInitialized));
    for (bool multiSelect : {false, true}) {
        TTextTree t;
        if (multiSelect)
            t.Tree.TreeOptions().SetSelectionOptions({toMultiSelect});
        t.Load(bytes);
        PLazyNode first = t.Tree.GetFirst();
        EXPECT_EQ(first->States.Get().Bits() & transient, 0u);
        EXPECT_EQ(t.Tree.Selected(first), multiSelect);
        EXPECT_EQ(t.Tree.GetSortedSelection(false).size(), multiSelect ? 1u : 0u);
    }
}

TEST(TreeStream, UnknownChunksAreSkippedAndHandlersCannotReadPastTheirChunk)
{
    TTextTree t;
    int reads = 0;
    // After the string the handler asks for two 8-byte numbers that its chunk does not have. The
    // reads must end at the chunk, and the tree must go on at the chunk's end and not where the
    // handler stopped.
    t.Tree.OnLoadNode = [&](TBaseLazyTree*, PLazyNode node, QDataStream& s) {
        ++reads;
        // Reads far more than the chunk holds: the next chunk is still found.
        QString text;
        qint64 rest = 0;
        s >> text >> rest >> rest;
        t.Name(node) = t.Keep(text);
    };
    t.Load(Header(2, 2) + Node(Base(0, 18, kVisibleInitialized), {}, Chunk(99, "skip me") + UserText("one")) +
           Node(Base(0, 18, kVisibleInitialized), {}, UserText("two") + Chunk(4, {})));
    EXPECT_EQ(t.Shape(), "one two");
    // One call for each node: the chunk of type 99 is skipped without asking the handler, and the
    // empty user chunk behind "two" causes no call either.
    EXPECT_EQ(reads, 2);
}

TEST(TreeStream, AFailingLoadHandlerRemovesOnlyTheNodeBeingRead)
{
    TSampleTree source;
    const QByteArray bytes = source.Saved();
    TTextTree t;
    int loads = 0;
    t.Tree.OnLoadNode = [&](TBaseLazyTree*, PLazyNode node, QDataStream& s) {
        QString text;
        s >> text;
        // Children are read before their parent's own data, so the handler sees A11, A1, A2 and
        // then A. The fourth call is the one for A.
        if (++loads == 4)
            throw std::runtime_error("handler failed");
        t.Name(node) = t.Keep(text);
    };
    EXPECT_THROW(t.Load(bytes), std::runtime_error);
    // A's own data failed after its subtree was read: A(A1(A11) Б2) is gone and B never came.
    EXPECT_EQ(t.Tree.RootNodeCount(), 0u);
    EXPECT_EQ(t.Tree.UpdateCount(), 0);
    ExpectConsistent(t.Tree);

    // Starts the counter so low that it cannot reach 4 in the five calls of the next load, which
    // must then succeed on the same tree.
    loads = -100;
    t.Load(bytes);
    EXPECT_EQ(t.Shape(), source.Shape());
}

TEST(TreeStream, AddingAppendsUnderTheTargetOrTheTopLevel)
{
    TSampleTree source;
    // Holds A1 with its child A11 and a count of one top-level node.
    const QByteArray one = source.Saved(source.a1);
    TTextTree t;
    PLazyNode x = t.Add(nullptr, "X");
    std::vector<PLazyNode> copied;
    t.Tree.OnNodeCopied = [&](TBaseLazyTree*, PLazyNode node) { copied.push_back(node); };
    // The cast gives both entries the same type, which the braced list needs to be deduced.
    for (PLazyNode target : {x, static_cast<PLazyNode>(nullptr)}) {
        QBuffer buffer;
        // The extra bytes must stay unread, because version 2 ends after the counted nodes.
        buffer.setData(one + "trailing");
        buffer.open(QIODevice::ReadOnly);
        t.Tree.AddFromStream(buffer, target);
        // The device stands right behind the nodes read.
        EXPECT_EQ(buffer.pos(), one.size());
    }
    EXPECT_EQ(t.Shape(), "X(A1(A11)) A1(A11)");
    // The event comes once for each call and names the target, null for the top level, and not the
    // nodes that were added.
    EXPECT_EQ(copied, (std::vector<PLazyNode>{x, nullptr}));
    ExpectConsistent(t.Tree);

    // A read-only tree leaves its nodes alone when asked to load, and it does so without an
    // exception.
    t.Tree.TreeOptions().SetMiscOptions(t.Tree.TreeOptions().MiscOptions() + TLTMiscOptions(toReadOnly));
    t.Load(one);
    EXPECT_EQ(t.Shape(), "X(A1(A11)) A1(A11)");
}

TEST(TreeStream, InitOnSaveWritesNodesNotYetCreated)
{
    for (bool initOnSave : {false, true}) {
        TTextTree t;
        t.Tree.OnInitNode = [&](TBaseLazyTree*, PLazyNode parent, PLazyNode node, TLazyNodeInitStates& states) {
            // Each text is the parent's text and the node's index, so R1's first child is R10. The
            // parent must have its name before its children are initialised.
            t.Name(node) = t.Keep((parent ? t.TextOf(parent) : QString("R")) + QString::number(node->Index));
            if (!parent)
                states += TLazyNodeInitStates(ivsHasChildren);
        };
        t.Tree.OnInitChildren = [](TBaseLazyTree*, PLazyNode, std::uint32_t& count) { count = 2; };
        // Only the two top-level nodes are created here; nothing has initialised them or created
        // their children when the tree is saved.
        t.Tree.SetRootNodeCount(2);
        TLTMiscOptions misc = t.Tree.TreeOptions().MiscOptions();
        if (initOnSave)
            misc.Include(toInitOnSave);
        else
            misc.Exclude(toInitOnSave);
        t.Tree.TreeOptions().SetMiscOptions(misc);
        TTextTree loaded;
        loaded.Load(t.Saved());
        // Without the option the nodes go as they are: never initialised, without texts or children.
        EXPECT_EQ(loaded.Tree.RootNodeCount(), 2u);
        EXPECT_EQ(loaded.Tree.RootNode()->FirstChild->States.Contains(vsInitialized), initOnSave);
        EXPECT_EQ(loaded.Shape(), initOnSave ? "R0(R00 R01) R1(R10 R11)" : "") << initOnSave;
        ExpectConsistent(loaded.Tree);
    }
}

// The stored heights 5, 6 and 7 are all below the default of 40, so the totals have to shrink when
// they are applied. Totals that kept the default would come to 120 for the three nodes.
TEST(TreeStream, LowerStoredHeightsLowerTheParentsTotals)
{
    TTextTree t;
    t.Tree.SetDefaultNodeHeight(40);
    PLazyNode parent = t.Add(nullptr, "P");
    t.Tree.SetExpanded(parent, true);
    t.Load(Header(2, 1) + Node(Base(2, 5, kVisibleInitialized | (1u << vsExpanded)),
                               Node(Base(0, 6, kVisibleInitialized)) + Node(Base(0, 7, kVisibleInitialized))));
    // The root's total includes its own height, so that is added to the 18 of the three visible
    // nodes.
    EXPECT_EQ(t.Tree.RootNode()->TotalHeight, 5u + 6u + 7u + t.Tree.RootNode()->NodeHeight);
    EXPECT_EQ(t.Tree.VisibleCount(), 3u);
    ExpectConsistent(t.Tree);
}

} // namespace
