// Streams that must not read as something else: strings with U+0000, streams cut inside a line,
// and refused loads, which leave the document as it was.
#include "dvf_fixture.h"

#include "richtext/model/document/sub_data.h"
#include "richtext/model/numbering/label_item.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/storage/style_stream.h"

namespace {

using DVFRefused = DVFTest;

// The three style collections of a sheet as bytes.
QByteArray StyleBytes(const TDVStyle& Sheet)
{
    return DVStyleCollectionToBytes(Sheet.TextStyles()) + DVStyleCollectionToBytes(Sheet.ParaStyles())
        + DVStyleCollectionToBytes(Sheet.ListStyles());
}

} // namespace

// U+0000 cannot stand in a DVF string line: a label's text and a checkpoint's name are stored
// without it, and the stream reads back whole, the items after them included.
TEST_F(DVFRefused, ZeroCharactersAreLeftOutOfStoredStrings)
{
    const QString zero(QChar(0));
    Doc.AddNL(QStringLiteral("before"), 0, 0);
    Doc.AddItem(QString(), std::make_unique<TDVLabelItemInfo>(&Doc, 0, "la" + zero + "bel"));
    Doc.AddNamedCheckpointExTag("mark" + zero + zero + "ed", false, 0);
    Doc.AddNL(QStringLiteral("after"), 0, 0);
    for (const TDVFOptions form : {DVFTextForm, DVFBinaryForm}) {
        SCOPED_TRACE(form.Bits());
        Doc.DVFOptions = form;
        const QByteArray saved = SavedDVF(Doc);
        if (form == DVFTextForm) {
            EXPECT_FALSE(saved.contains('\0'));
        }
        ASSERT_TRUE(LoadedDVF(Other, saved));
        ASSERT_EQ(Other.ItemCount(), 3);
        EXPECT_EQ(static_cast<TDVLabelItemInfo*>(Other.GetItem(1))->Text, "label");
        ASSERT_TRUE(Other.GetItem(2)->Checkpoint);
        EXPECT_EQ(Other.GetItem(2)->Checkpoint->Name, "marked");
        EXPECT_EQ(Other.GetItemTextW(2), "after");
    }
}

// A stream that ends inside its last line was cut off: refused, whether the line is 8-bit text,
// hexadecimal UTF-16 (text form) or raw UTF-16 (binary form); the whole stream reads.
TEST_F(DVFRefused, StreamsCutInsideTheirLastLine)
{
    const struct
    {
        const char* What;
        int StyleNo;
        TDVFOptions Form;
        QByteArray Cut;
    } cases[] = {
        {"8-bit text", 0, DVFTextForm, "Hello worl"},
        {"8-bit text, binary form", 0, DVFBinaryForm, "Hello worl"},
        {"UTF-16 as hexadecimal", 1, DVFTextForm, DVFBytesToHex(DVUWideToRaw(QStringLiteral("Hello worl")))},
        {"raw UTF-16", 1, DVFBinaryForm, DVUWideToRaw(QStringLiteral("Hello worl"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Doc.Clear();
        Doc.AddNL(QStringLiteral("first"), 0, 0);
        Doc.AddNL(QStringLiteral("Hello world"), c.StyleNo, 0);
        Doc.DVFOptions = c.Form;
        const QByteArray saved = SavedDVF(Doc);
        const qsizetype cut = saved.lastIndexOf(c.Cut);
        ASSERT_GT(cut, 0);
        EXPECT_TRUE(LoadedDVF(Other, saved));
        EXPECT_EQ(Other.GetItemTextW(1), "Hello world");
        // Each cut inside the last line, down to a line with nothing of its text.
        for (qsizetype end = cut + c.Cut.size(); end >= cut; end -= 2) {
            SCOPED_TRACE(end);
            EXPECT_FALSE(LoadedDVF(Other, saved.left(end)));
        }
    }
    // A zero byte inside a line cuts it as well; one after the last line ends the data.
    const QByteArray version = "-8 1 3 1\r\n";
    EXPECT_FALSE(LoadedDVF(Other, version + Bytes("0 1 0 0 0 0\r\nHello\0world\r\n")));
    EXPECT_TRUE(LoadedDVF(Other, version + Bytes("0 1 0 0 0 0\r\nHello\r\n\0world")));
}

// A refused load leaves the document as it was: its items, checkpoints (the pending one too),
// list numbering, document properties and the style sheet the stream began to replace. A load
// that reads replaces all of them.
TEST_F(DVFRefused, RefusedLoadsLeaveTheDocument)
{
    Doc.DVFOptions = {dvfoSaveTextStyles, dvfoSaveParaStyles};
    Sheet.TextStyles().Add();
    Doc.AddNL(QStringLiteral("stored"), 2, 0);
    const QByteArray stored = SavedDVF(Doc);

    TDVListLevel& level = OtherSheet.ListStyles().Add().Levels.Add();
    level.ListType = dvlstDecimal;
    level.FormatString = QStringLiteral("%0:s.");
    Other.DVFOptions = {dvfoLoadDocProperties};
    Other.AddNamedCheckpointExTag(QStringLiteral("top"), false, 0);
    Other.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    Other.AddNL(QStringLiteral("one"), 0, -1);
    Other.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    Other.AddNL(QStringLiteral("two"), 0, -1);
    Other.AddNamedCheckpointExTag(QStringLiteral("waiting"), false, 0);
    Other.DocProperties << QStringLiteral("author=me");
    const QStringList items = DescribedItems(Other);
    const QByteArray styles = StyleBytes(OtherSheet);
    const auto unchanged = [&] {
        EXPECT_EQ(DescribedItems(Other), items);
        EXPECT_EQ(Other.CPCount, 2);
        EXPECT_EQ(Other.FirstCP->Name, "top");
        ASSERT_NE(Other.GetMarkers(false), nullptr);
        ASSERT_EQ(Other.GetMarkers(false)->Count(), 2);
        EXPECT_EQ(Other.GetMarkers(false)->Items(1)->DisplayString, "2.");
        EXPECT_EQ(Other.DocProperties, QStringList{"author=me"});
        EXPECT_EQ(StyleBytes(OtherSheet), styles);
    };
    for (const QByteArray& damaged : {QByteArray("-"), stored.left(stored.size() - 4), stored + "x y z\r\n"}) {
        SCOPED_TRACE(damaged.toStdString());
        EXPECT_FALSE(LoadedDVF(Other, damaged));
        unchanged();
    }

    // A document inside an item keeps its items the same way.
    TDVSubData sub(nullptr, &Other);
    sub.AddNL(QStringLiteral("inside"), 0, 0);
    QByteArray cut = stored.left(stored.size() - 4);
    QBuffer buffer(&cut);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(sub.LoadDVFFromStream(buffer));
    EXPECT_EQ(Items(sub), QStringList{"¶inside/0"});

    ASSERT_TRUE(LoadedDVF(Other, stored));
    EXPECT_EQ(Items(Other), QStringList{"¶stored/0"});
    EXPECT_EQ(Other.GetMarkers(false), nullptr);
    EXPECT_EQ(Other.CPCount, 0);
    EXPECT_TRUE(Other.DocProperties.isEmpty());
    EXPECT_EQ(DVStyleCollectionToBytes(OtherSheet.TextStyles()), DVStyleCollectionToBytes(Sheet.TextStyles()));
}
