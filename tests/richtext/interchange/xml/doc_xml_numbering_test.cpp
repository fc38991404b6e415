// Numbered paragraphs and sequence fields read from document XML: the numbers they show, continuing the document read into, and a list work that grows with the document, not with its square.
#include "doc_xml_fixture.h"

#include "richtext/model/numbering/marker_list.h"
#include "support/linear_growth.h"

namespace {

class DocXmlNumbering : public DocXmlTest
{
protected:
    DocXmlNumbering()
    {
        // List 0: "1." with "1.1." below it, restarting after a shallower level; list 1: "1)".
        TDVListInfo& outline = Sheet.ListStyles().Add();
        for (const char* format : {"%0:s.", "%0:s.%1:s."}) {
            TDVListLevel& level = outline.Levels.Add();
            level.ListType = dvlstDecimal;
            level.FormatString = QString::fromLatin1(format);
        }
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s)");
    }

    // The texts the markers and the fields show, in document order.
    QStringList Shown()
    {
        QStringList out;
        for (int i = 0; i < Doc.ItemCount(); ++i)
            if (const auto* marker = dynamic_cast<const TDVMarkerItemInfo*>(Doc.GetItem(i)))
                out << marker->DisplayString;
            else if (const auto* field = dynamic_cast<const TDVSeqItemInfo*>(Doc.GetItem(i)))
                out << field->SeqName + ":" + field->Text;
        return out;
    }
};

QByteArray Marker(int List, int Level, const QByteArray& Extra = {})
{
    return "<marker styleno=\"" + QByteArray::number(List) + "\" level=\"" + QByteArray::number(Level) + "\"" + Extra
        + " /><utext br=\"0\">x</utext>";
}

QByteArray Field(const char* Name, const QByteArray& Extra = {})
{
    return "<seq seqname=\"" + QByteArray(Name) + "\"" + Extra + " />";
}

} // namespace

// Levels, two lists, a marker and a field that restart: read once and then once more behind the
// first, every marker and field shows the number counting the paragraphs one by one gives.
TEST_F(DocXmlNumbering, ReadParagraphsShowTheirNumbersAndContinueTheDocument)
{
    const QByteArray items = Marker(0, 0) + Field("a") + Marker(0, 1) + Field("a") + Marker(1, 0) + Field("b")
        + Marker(0, 1) + Field("a", " reset=\"1\" startfrom=\"10\"") + Marker(0, 0) + Field("b")
        + Marker(1, 0, " usestart=\"1\" start=\"5\"") + Field("A") + Marker(0, 1) + Marker(1, 0);
    Read(DocXml(items));
    EXPECT_EQ(Shown(), (QStringList{"1.", "a:1", "1.1.", "a:2", "1)", "b:1", "1.2.", "a:10", "2.", "b:2", "5)",
                           "A:11", "2.1.", "6)"}));
    Read(DocXml(items));
    EXPECT_EQ(Shown().mid(14), (QStringList{"3.", "a:12", "3.1.", "a:13", "7)", "b:3", "3.2.", "a:10", "4.", "b:4",
                                   "5)", "A:11", "4.1.", "6)"}));
}

// Documents of n, 2n and 4n numbered paragraphs and as many fields are read with a list work that
// grows linearly, and number 1 to their count.
TEST_F(DocXmlNumbering, ReadingManyNumberedParagraphsCountsEachListOnce)
{
    const auto reading = [&](int n) {
        Doc.Clear();
        QByteArray items;
        for (int i = 0; i < n; ++i)
            items += Marker(1, 0) + Field("n");
        const std::uint64_t before = DVNumberingWork();
        Read(DocXml(items));
        const std::uint64_t work = DVNumberingWork() - before;
        const QStringList shown = Shown();
        EXPECT_EQ(shown.size(), 2 * n);
        for (int i = 0; 2 * i + 1 < shown.size(); ++i) {
            EXPECT_EQ(shown[2 * i], QStringLiteral("%1)").arg(i + 1));
            EXPECT_EQ(shown[2 * i + 1], QStringLiteral("n:%1").arg(i + 1));
        }
        return work;
    };
    EXPECT_TRUE(GrowsLinearly(reading, {250, 500, 1000}, 20));
}
