#include "rtf_fixture.h"

#include "../written.h"

#include <gtest/gtest.h>

namespace {

// Two centred paragraphs: "Первый абзац" and "Второй " + "абзац целиком" in bold red.
class RtfSelection : public ::testing::Test
{
protected:
    RtfSelection() { RtfSample("selection").Build(d); }

    QByteArray Selected(int StartItemNo, int StartOffs, int EndItemNo, int EndOffs)
    {
        d.Doc.Selection = TDVFSaveLimits{StartItemNo, StartOffs, EndItemNo, EndOffs};
        return d.Rtf(TDVRTFOptions{}, true);
    }

    TRtfDocument d;
    const QByteArray centered = "\\pard\\fi0\\li0\\qc\\ri0\\sb0\\sa0\\itap0 ";
    const QByteArray normalRun = "\\plain \\f0\\fs20 ";
    const QByteArray boldRun = "\\plain \\f1\\b\\fs24\\chcbpat7\\cf6 ";
    const QByteArray frameEnd = "}\r\n\r\n";
};

} // namespace

// A selection that ends inside a paragraph writes its characters and no closing "\par"; one that
// ends with its paragraph writes it.
TEST_F(RtfSelection, EndInsideAParagraphWritesNoFinalPar)
{
    EXPECT_TRUE(Selected(0, 8, 2, 6).endsWith(frameEnd + "\r\n" + centered + normalRun + "\\u1072 \\u1073 \\u1079 "
        "\\u1072 \\u1094 \r\n\\par \\u1042 \\u1090 \\u1086 \\u1088 \\u1086 \\u1081  " + boldRun
        + "\\u1072 \\u1073 \\u1079 \\u1072 \\u1094 }"));
    // To the end of the first paragraph: "\par" closes it.
    EXPECT_TRUE(Selected(0, 8, 0, 13).endsWith(
        frameEnd + "\r\n" + centered + normalRun + "\\u1072 \\u1073 \\u1079 \\u1072 \\u1094 \\par}"));
    // To the end of the first run of the second paragraph: still inside it.
    EXPECT_TRUE(Selected(1, 1, 1, 8).endsWith("\\u1081  }"));
    // Ending before the first character of the next paragraph leaves that paragraph out.
    EXPECT_TRUE(Selected(0, 8, 1, 1).endsWith("\\u1072 \\u1094 \\par}"));
    // The whole document saved without the selection ends with "\par}".
    EXPECT_TRUE(d.Rtf(TDVRTFOptions{}).endsWith("\\u1094 \\u1077 \\u1083 \\u1080 \\u1082 \\u1086 \\u1084 \\par}"));
}

// Boundary items without selected characters are left out: a start at the end of an item, an end
// at the start of one.
TEST_F(RtfSelection, EmptyBoundaryItemsAreLeftOut)
{
    EXPECT_TRUE(Selected(0, 13, 2, 1).endsWith(
        frameEnd + "\r\n" + centered + normalRun + "\\u1042 \\u1090 \\u1086 \\u1088 \\u1086 \\u1081  }"));
}

// A selection that starts inside a paragraph still writes that paragraph's words first, without
// "\par" before it.
TEST_F(RtfSelection, StartInsideAParagraphWritesItsWords)
{
    EXPECT_TRUE(Selected(2, 7, 2, 14).endsWith(frameEnd + "\\fi0\\li0\\qc\\ri0\\sb0\\sa0\\itap0 " + boldRun
        + "\\u1094 \\u1077 \\u1083 \\u1080 \\u1082 \\u1086 \\u1084 \\par}"));
}

// A selection that starts after the marker of a list paragraph writes the marker's list text
// first; the next paragraph then starts afresh.
TEST(RtfSelectionInList, StartAfterAMarkerWritesTheListTextFirst)
{
    TRtfDocument d;
    const int list = d.AddNumberedList();
    d.ListPara(list, 0, QStringLiteral("zero"));
    d.ListPara(list, 1, QStringLiteral("first"), true, 3);
    d.Para(QStringLiteral("second"));
    // The body of a selection follows the tables and the owner's code (none) without a line end.
    const auto body = [&] {
        const QByteArray rtf = d.Rtf(TDVRTFOptions{}, true);
        return rtf.mid(rtf.indexOf("}\r\n\r\n") + 5).toStdString();
    };
    d.Doc.Selection = TDVFSaveLimits{3, 3, 4, 7};
    EXPECT_EQ(body(),
        "\\li720\\fi-360\\jclisttab\\tx720\\ql\\ri0\\sb0\\sa0\\itap0 {\\listtext\\pard\\plain\\f3\\fs16 c)\\tab}\\ls2\\ilvl1 "
        "\\plain \\f0\\fs20 rst\r\n\\par \\plain\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 second\\par}");
    // Starting right behind the marker is the same.
    d.Doc.Selection = TDVFSaveLimits{2, 1, 4, 7};
    EXPECT_EQ(body(),
        "\\li720\\fi-360\\jclisttab\\tx720\\ql\\ri0\\sb0\\sa0\\itap0 {\\listtext\\pard\\plain\\f3\\fs16 c)\\tab}\\ls2\\ilvl1 "
        "\\plain \\f0\\fs20 first\r\n\\par \\plain\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 second\\par}");
}

// A range that is one partly selected item writes no body; a selection inside a chosen nested
// document is that document's export.
TEST_F(RtfSelection, PartlySelectedItemAndChosenDocument)
{
    d.Doc.Selection = TDVFSaveLimits{1, 1, 1, 2, nullptr, nullptr, d.Doc.GetItem(1)};
    EXPECT_TRUE(d.Rtf(TDVRTFOptions{}, true).endsWith(frameEnd + "\\par}"));

    TDVSubData cell(nullptr, &d.Doc);
    cell.AddNL(QStringLiteral("cell"), tsNormal, 0);
    d.Doc.Chosen = &cell;
    const QByteArray rtf = d.Rtf(TDVRTFOptions{}, true);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.endsWith(frameEnd + "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 " + normalRun + "cell\\par}"));
    // Without the selection the chosen document plays no part.
    EXPECT_FALSE(d.Rtf(TDVRTFOptions{}).contains("cell"));
}
