#include "format_fixture.h"

#include "richtext/model/text/unicode_text.h"

#include <QRandomGenerator>
#include <QStringList>

#include <climits>
#include <iterator>

namespace {

QStringList Warnings;

void CollectWarning(QtMsgType Type, const QMessageLogContext&, const QString& Message)
{
    if (Type == QtWarningMsg)
        Warnings << Message;
}

// A document that records what a partial pass tells its owner.
class TPartDocument : public TTestDocument
{
public:
    using TTestDocument::TTestDocument;
    void DoAfterFormat(int FirstItemNo, int LastItemNo, bool Partial) override
    {
        AfterFormat.push_back({FirstItemNo, LastItemNo, Partial});
        FormattingPartSeen = State.Contains(dvstFormattingPart);
    }
    struct TAfterFormat
    {
        int First, Last;
        bool Partial;
        bool operator==(const TAfterFormat&) const = default;
    };
    std::vector<TAfterFormat> AfterFormat;
    bool FormattingPartSeen = false;
};

class PartialFormatTest : public FormatTest
{
protected:
    // Inserts a text item of style 0 at Index, starting a paragraph of ParaNo (-1: continuing one).
    static void InsertText(TCustomDVData& D, int Index, const QString& Text, int ParaNo)
    {
        auto item = DVCreateItemByStyleNo(&D, 0);
        item->ParaNo = ParaNo < 0 ? D.GetItem(Index - 1)->ParaNo : ParaNo;
        item->SetSameAsPrev(ParaNo < 0);
        item->ItemOptions.Include(dvioUnicode);
        D.Items().InsertObject(Index, DVUWideToRaw(Text), std::move(item));
    }
    static void FirstAndLast(const TCustomDVFormattedData& D, int ItemNo, int& First, int& Last)
    {
        D.Item2FirstDrawItem(ItemNo, First);
        D.Item2LastDrawItem(ItemNo, Last);
    }
    // The layout as a full pass makes it, the owner's size included.
    static std::string FullPass(TCustomDVFormattedData& D)
    {
        D.Format(false);
        return Dump(D) + " h=" + std::to_string(D.DocumentHeight());
    }
    static std::string Layout(const TCustomDVFormattedData& D)
    {
        return Dump(D) + " h=" + std::to_string(D.DocumentHeight());
    }
    TPartDocument Doc{&Sheet};
};

} // namespace

TEST_F(PartialFormatTest, ParagraphBoundsTakeOneParagraphMoreOnEachSide)
{
    Doc.AddNL(QStringLiteral("aaaa bbbb cccc"), 0, 0); // draw items 0, 1
    Doc.AddNL(QStringLiteral("dd"), 0, 0);             // 2
    Doc.AddNL(QStringLiteral("ee"), 0, -1);            // 3
    Doc.AddNL(QStringLiteral("ff"), 0, 0);             // 4
    Doc.AddNL(QStringLiteral("gg"), 0, 0);             // 5
    Doc.AddNL(QStringLiteral("hh"), 0, 0);             // 6
    Doc.GetItem(5)->ItemOptions.Include(dvioBR);
    Format(Doc);
    ASSERT_EQ(Doc.DrawItems().Count(), 7);
    struct TCase
    {
        int DI1, DI2, Start, End;
    };
    const TCase cases[] = {
        {0, 0, 0, 3},
        {1, 1, 0, 3},
        {3, 3, 0, 4},
        {4, 4, 2, 6},
        {5, 5, 4, 6},
        {6, 6, 4, 6},
        {0, 6, 0, 6},
    };
    for (const TCase& c : cases) {
        int start = -1, end = -1;
        Doc.GetParaBounds(c.DI1, c.DI2, start, end);
        EXPECT_EQ(start, c.Start) << c.DI1 << " " << c.DI2;
        EXPECT_EQ(end, c.End) << c.DI1 << " " << c.DI2;
    }
}

TEST_F(PartialFormatTest, ASameHeightEditLeavesTheDrawItemsBelowAlone)
{
    AddPara().SpaceBefore = 4;
    Doc.AddNL(QStringLiteral("first"), 0, 0);
    Doc.AddNL(QStringLiteral("second line"), 0, ParaNo);
    Doc.AddNL(QStringLiteral("third"), 0, ParaNo);
    Doc.AddNL(QStringLiteral("fourth"), 0, 0);
    Format(Doc);
    const int firstBelow = Doc.GetItem(2)->DrawItemNo;
    std::vector<const TDVDrawLineInfo*> below;
    for (int i = firstBelow; i < Doc.DrawItems().Count(); ++i)
        below.push_back(Doc.DrawItems()[i]);
    const std::string belowDump = Dump(Doc).substr(Dump(Doc).find("[2 "));
    Doc.AreaSizes.clear();
    Doc.SetItemTextW(1, QStringLiteral("second word"));
    int first = 0, last = 0;
    FirstAndLast(Doc, 1, first, last);
    Doc.FormatParas(first, last, 0, false);
    for (size_t i = 0; i < below.size(); ++i)
        EXPECT_EQ(Doc.DrawItems()[firstBelow + int(i)], below[i]) << i;
    EXPECT_EQ(Dump(Doc).substr(Dump(Doc).find("[2 ")), belowDump);
    EXPECT_TRUE(Doc.AreaSizes.empty());
    EXPECT_EQ(Doc.AfterFormat.back(), (TPartDocument::TAfterFormat{1, 1, true}));
    EXPECT_TRUE(Doc.FormattingPartSeen);
    EXPECT_FALSE(Doc.State.Contains(dvstFormattingPart));
    const std::string part = Layout(Doc);
    EXPECT_EQ(part, FullPass(Doc));
}

TEST_F(PartialFormatTest, AnInsertedParagraphShiftsAndRenumbersTheDrawItemsBelow)
{
    AddPara().SpaceAfter = 3;
    Doc.AddNL(QStringLiteral("one"), 0, 0);
    Doc.AddNL(QStringLiteral("two"), 0, ParaNo);
    Doc.AddNL(QStringLiteral("three"), 0, 0);
    Doc.AddNL(QStringLiteral("four"), 0, ParaNo);
    Format(Doc);
    const int oldHeight = Doc.DocumentHeight();
    const int oldTop = Doc.DrawItems()[2]->Top;
    int first = 0, last = 0;
    FirstAndLast(Doc, 1, first, last);
    // A paragraph of two lines goes in after "two".
    InsertText(Doc, 2, QStringLiteral("new paragraph"), ParaNo);
    Doc.FormatParas(first, last, 1, false);
    ASSERT_EQ(Doc.DrawItems().Count(), 6);
    EXPECT_EQ(Doc.DrawItems()[4]->ItemNo, 3);
    EXPECT_EQ(Doc.DrawItems()[5]->ItemNo, 4);
    EXPECT_EQ(Doc.DrawItems()[4]->Top, oldTop + 20 + 3);
    EXPECT_EQ(Doc.DocumentHeight(), oldHeight + 23);
    ASSERT_FALSE(Doc.AreaSizes.empty());
    EXPECT_EQ(Doc.AreaSizes.back().height(), oldHeight + 23);
    ExpectItemsPointAtTheirDrawItems(Doc);
    const std::string part = Layout(Doc);
    EXPECT_EQ(part, FullPass(Doc));

    // Deleting it again (a negative count) moves everything back.
    FirstAndLast(Doc, 2, first, last);
    Doc.Items().Delete(2);
    Doc.FormatParas(first - 1, last, -1, false);
    EXPECT_EQ(Doc.DocumentHeight(), oldHeight);
    EXPECT_EQ(Layout(Doc), FullPass(Doc));
}

// Random documents, random edits that keep the minimum width: after each partial pass the draw
// items, the items' first draw items and the document height are those of a full pass. Paragraphs
// of every alignment, from right to left too, with runs of spaces, items that end in spaces and
// line breaks.
TEST_F(PartialFormatTest, RandomEditsLayOutAsAFullPass)
{
    TParaInfo& spaced = AddPara();
    spaced.SpaceBefore = 3;
    spaced.SpaceAfter = 5;
    const int spacedNo = ParaNo;
    TParaInfo& centred = AddPara();
    centred.Alignment = dvaCenter;
    centred.SpaceAfter = 2;
    centred.FirstIndent = 10;
    const int centredNo = ParaNo;
    TParaInfo& justified = AddPara();
    justified.Alignment = dvaJustify;
    justified.LeftIndent = 7;
    const int justifiedNo = ParaNo;
    TParaInfo& tall = AddPara();
    tall.LineSpacingType = dvlsPercent;
    tall.LineSpacing = 150;
    const int tallNo = ParaNo;
    AddPara().Alignment = dvaRight;
    const int rightNo = ParaNo;
    TParaInfo& rightToLeft = AddPara();
    rightToLeft.Alignment = dvaJustify;
    rightToLeft.BiDiMode = dvbdRightToLeft;
    const int rightToLeftNo = ParaNo;
    const int paras[] = {0, spacedNo, centredNo, justifiedNo, tallNo, rightNo, rightToLeftNo};
    constexpr int paraKinds = int(std::size(paras));

    QRandomGenerator random(35);
    // Words parted by a space or a run of them, and now and then spaces after the last.
    const auto words = [&](int Min, int Max) {
        QString s;
        const int n = int(random.bounded(Min, Max + 1));
        for (int w = 0; w < n; ++w) {
            if (!s.isEmpty())
                s += QString(random.bounded(5) == 0 ? 2 + int(random.bounded(2)) : 1, QLatin1Char(' '));
            s += QString(int(random.bounded(1, 9)), QChar(u'a' + int(random.bounded(26))));
        }
        if (n > 0 && random.bounded(4) == 0)
            s += QString(1 + int(random.bounded(2)), QLatin1Char(' '));
        return s;
    };
    int edits = 0;
    for (int round = 0; round < 40; ++round) {
        TPartDocument doc(&Sheet);
        doc.AreaWidth = 120 + int(random.bounded(300));
        // The longest word of the document stays in item 0 and fixes the minimum width.
        doc.AddNL(QStringLiteral("wwwwwwwwww ") + words(1, 3), 0, 0);
        const int paraCount = int(random.bounded(5, 25));
        for (int p = 0; p < paraCount; ++p) {
            const int paraNo = paras[random.bounded(paraKinds)];
            doc.AddNL(words(0, 12), 0, paraNo);
            const int more = int(random.bounded(3));
            for (int k = 0; k < more; ++k) {
                if (random.bounded(4) == 0)
                    doc.AddTab(0, -1);
                doc.AddNL(words(1, 6), 0, -1);
                if (random.bounded(5) == 0)
                    doc.GetItem(doc.ItemCount() - 1)->SetBR(true);
            }
        }
        doc.Format(false);
        for (int e = 0; e < 5; ++e, ++edits) {
            int itemNo = 1 + int(random.bounded(doc.ItemCount() - 1));
            while (itemNo > 1 && doc.GetItem(itemNo)->StyleNo < 0)
                --itemNo;
            if (doc.GetItem(itemNo)->StyleNo < 0)
                continue;
            const bool insert = random.bounded(3) == 0;
            // A new paragraph goes in after the paragraph of the item.
            while (insert && itemNo + 1 < doc.ItemCount() && !doc.GetItem(itemNo + 1)->CanBeBorderStart())
                ++itemNo;
            int first = 0, last = 0;
            FirstAndLast(doc, itemNo, first, last);
            int inserted = 0;
            if (insert) {
                InsertText(doc, itemNo + 1, words(1, 20), paras[random.bounded(paraKinds)]);
                inserted = 1;
            } else {
                doc.SetItemTextW(itemNo, words(0, 20));
            }
            doc.FormatParas(first, last, inserted, false);
            const std::string part = Layout(doc);
            ExpectItemsPointAtTheirDrawItems(doc);
            ASSERT_EQ(part, FullPass(doc)) << "round " << round << " edit " << e << " item " << itemNo;
        }
    }
    EXPECT_GT(edits, 150);
}

TEST_F(PartialFormatTest, TheHeightKeepsTheSpacingUnderTheLastLineWhenAnEditAddsALine)
{
    TParaInfo& tall = AddPara();
    tall.LineSpacingType = dvlsPercent;
    tall.LineSpacing = 150;
    Doc.AddNL(QStringLiteral("short"), 0, 0);
    Doc.AddNL(QStringLiteral("last"), 0, ParaNo);
    Format(Doc);
    const int oldHeight = Doc.DocumentHeight();
    Doc.SetItemTextW(0, QStringLiteral("now two lines"));
    Doc.FormatParas(0, 0, 0, false);
    // The line of "last" moves down by one line; the space its spacing adds below stays counted.
    EXPECT_EQ(Doc.DocumentHeight(), oldHeight + 10);
    const std::string part = Layout(Doc);
    EXPECT_EQ(part, FullPass(Doc));
}

TEST_F(PartialFormatTest, RangesThatDoNotFitTheLayoutGetAFullPass)
{
    Doc.AddNL(QStringLiteral("one"), 0, 0);
    Doc.AddNL(QStringLiteral("two words more"), 0, 0);
    Doc.AddNL(QStringLiteral("three"), 0, 0);
    Format(Doc);
    const std::string full = Layout(Doc);
    ASSERT_EQ(Doc.DrawItems().Count(), 4);
    struct TCase
    {
        int Start, End, Inserted;
    };
    // Outside the draw items, reversed, inside an item, and inserted counts the items do not have.
    const TCase cases[] = {{-1, 0, 0}, {0, 4, 0}, {2, 1, 0}, {1, 1, 0}, {2, 3, 0}, {0, 0, 1}, {1, 2, -2},
        {0, 0, INT_MAX}, {0, 2, INT_MIN}};
    for (const TCase& c : cases) {
        Doc.AfterFormat.clear();
        // The caller's fault is reported, not only paid for with a full pass.
        Warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
        Doc.FormatParasExact(c.Start, c.End, c.Inserted, false, false);
        qInstallMessageHandler(previous);
        EXPECT_EQ(Layout(Doc), full) << c.Start << " " << c.End << " " << c.Inserted;
        ASSERT_FALSE(Doc.AfterFormat.empty());
        EXPECT_FALSE(Doc.AfterFormat.back().Partial) << c.Start << " " << c.End << " " << c.Inserted;
        ASSERT_EQ(Warnings.size(), 1) << c.Start << " " << c.End << " " << c.Inserted;
        EXPECT_TRUE(Warnings[0].startsWith(QStringLiteral("A partial layout of draw items")))
            << Warnings[0].toStdString();
    }
    // Items added after the last draw item are laid out by a pass that reaches it.
    Doc.AddNL(QStringLiteral("four"), 0, 0);
    Doc.FormatParas(3, 3, 0, false);
    const std::string part = Layout(Doc);
    EXPECT_EQ(part, FullPass(Doc));
}

TEST_F(PartialFormatTest, HyperlinkRectanglesFollowTheirDrawItems)
{
    Doc.Flags = TDVFlags{dvflTrim, dvflUseJumps};
    Doc.AddNL(QStringLiteral("text"), 0, 0);
    Doc.AddNL(QStringLiteral("link one"), 4, 0);
    Doc.AddNL(QStringLiteral("plain"), 0, 0);
    Doc.AddNL(QStringLiteral("link two"), 4, 0);
    Format(Doc);
    ASSERT_EQ(Doc.Jumps().size(), 2u);
    // The rectangles as "draw item:top:id" each; every one on a draw item of a hyperlink.
    const auto jumps = [&] {
        std::string s;
        for (const auto& jump : Doc.Jumps()) {
            const TDVDrawLineInfo* dli = Doc.DrawItems()[jump->DrawItemNo];
            EXPECT_EQ(Doc.GetItem(dli->ItemNo)->StyleNo, 4);
            EXPECT_EQ(jump->t, dli->Top);
            s += std::to_string(jump->DrawItemNo) + ":" + std::to_string(jump->t) + ":" + std::to_string(jump->id);
            s += " ";
        }
        return s;
    };
    // An edit above the links that adds a line moves them; an edit of a link lays it out anew.
    const struct
    {
        int ItemNo;
        const char* Text;
    } edits[] = {{0, "text of two lines"}, {1, "link one longer now"}, {2, "p"}, {3, "l"}};
    for (const auto& e : edits) {
        Doc.SetItemTextW(e.ItemNo, QString::fromUtf8(e.Text));
        int first = 0, last = 0;
        FirstAndLast(Doc, e.ItemNo, first, last);
        Doc.FormatParas(first, last, 0, false);
        const std::string part = jumps();
        Doc.Format(false);
        EXPECT_EQ(part, jumps()) << e.Text;
    }
}
