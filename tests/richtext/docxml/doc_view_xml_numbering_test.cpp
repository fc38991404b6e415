// Document XML of many numbered paragraphs and fields loaded into an editor and inserted at its caret in front of a list: a list work that grows with the document, not with its square, and the numbers the paragraphs show.
#include "richtext/docxml/doc_view_xml.h"

#include "richtext/edit/edit_fixture.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/list_info.h"
#include "support/linear_growth.h"

#include <QBuffer>

#include <map>

namespace {

class DocViewXmlNumbering : public EditTest
{
protected:
    DocViewXmlNumbering()
    {
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        Component.Encoding = QStringLiteral("UTF-8");
        Component.SetDocView(Edit.get());
    }

    // A document of Count paragraphs, each a marker of list 0, "x" and a field of sequence "n".
    static QByteArray Numbered(int Count)
    {
        QByteArray items;
        for (int i = 0; i < Count; ++i)
            items += "<marker styleno=\"0\" /><utext br=\"0\">x</utext><seq seqname=\"n\" />";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml><document>" + items + "</document></dvxml>";
    }
    // Reads Text as Read does (load or insert) and answers the list work it took.
    std::uint64_t WorkOf(const QByteArray& Text, void (TDocViewXML::*Read)(QIODevice&))
    {
        QBuffer buffer;
        buffer.setData(Text);
        buffer.open(QIODevice::ReadOnly);
        const std::uint64_t before = DVNumberingWork();
        (Component.*Read)(buffer);
        return DVNumberingWork() - before;
    }
    // The markers' texts and the fields' texts, each in list order.
    QStringList Markers() const
    {
        QStringList out;
        const TDVMarkerList* list = Data().GetMarkers(false);
        for (int i = 0; list && i < list->Count(); ++i)
            out << list->Items(i)->DisplayString;
        return out;
    }
    QStringList Fields() const
    {
        QStringList out;
        const TDVSeqList* list = Data().GetSeqList(false);
        for (int i = 0; list && i < list->Count(); ++i)
            out << list->Items(i)->Text;
        return out;
    }
    static QStringList Counted(int Count, const QString& Suffix)
    {
        QStringList out;
        for (int i = 1; i <= Count; ++i)
            out << QString::number(i) + Suffix;
        return out;
    }

    TDocViewXML Component;
};

} // namespace

// Loading n, 2n and 4n numbered paragraphs with fields into the editor, and inserting as many at
// the caret after the first paragraph, take a list work that grows linearly; the paragraphs number
// 1 to their count.
TEST_F(DocViewXmlNumbering, LoadingAndInsertingManyNumberedParagraphsCountEachListOnce)
{
    std::map<int, std::uint64_t> inserting;
    const auto loading = [&](int n) {
        const std::uint64_t work = WorkOf(Numbered(n), &TDocViewXML::LoadFromStream);
        EXPECT_EQ(Markers(), Counted(n, QStringLiteral("."))) << n;
        EXPECT_EQ(Fields(), Counted(n, QString())) << n;
        // After the first paragraph's text and field.
        DVPlaceCaretAtItem(Data(), 2, 1);
        inserting[n] = WorkOf(Numbered(n), &TDocViewXML::InsertFromStream);
        EXPECT_EQ(Markers(), Counted(2 * n, QStringLiteral("."))) << n;
        EXPECT_EQ(Fields(), Counted(2 * n, QString())) << n;
        return work;
    };
    EXPECT_TRUE(GrowsLinearly(loading, {200, 400, 800}, 20));
    // An insertion recounts the list it goes into, twice as long as the fragment.
    EXPECT_TRUE(GrowsLinearly([&](int n) { return inserting[n]; }, {200, 400, 800}, 40));
}
