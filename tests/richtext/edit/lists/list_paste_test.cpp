// List paragraphs pasted where the caret's list paragraph holds nothing but its marker before the caret: no marker is left alone in a paragraph, the document reads back as it was saved, and undo and redo give the documents before and after byte for byte.
#include "tests/richtext/edit/edit_fixture.h"

#include "richtext/model/styles/list_info.h"

#include <QBuffer>

namespace {

class ListPasteTest : public EditTest
{
protected:
    ListPasteTest()
    {
        TDVListInfo& list = Sheet.ListStyles().Add();
        TDVListLevel& level = list.Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        List = Sheet.ListStyles().Count() - 1;
    }

    void AddListPara(const QString& Text)
    {
        Edit->SetListMarkerInfo(-1, List, 0, 1, 0, false);
        AddText(Text);
    }

    // The document read back from its own DVF.
    QByteArray Reloaded()
    {
        const QByteArray saved = DVF();
        QBuffer loading;
        loading.setData(saved);
        loading.open(QIODevice::ReadOnly);
        EXPECT_TRUE(Edit->LoadDVFFromStream(loading));
        Format();
        return DVF();
    }

    int List = 0;
};

TEST_F(ListPasteTest, PastedListParagraphsTakeThePlaceOfAMarkerWithNothingBeforeTheCaret)
{
    // Items: 0 marker, 1 "target", 2 marker, 3 empty text, 4 marker, 5 "two", 6 marker, 7 "three".
    const std::string pastedAfterTarget = "s-11 p0 - \"\"\ns0 p0 SU \"two\"\ns-11 p0 - \"\"\ns0 p0 SU \"threetarget\"\n"
                                          "s-11 p0 - \"\"\ns0 p0 SU \"\"\n";
    const std::string pastedIntoEmpty = "s-11 p0 - \"\"\ns0 p0 SU \"target\"\ns-11 p0 - \"\"\ns0 p0 SU \"two\"\n"
                                        "s-11 p0 - \"\"\ns0 p0 SU \"three\"\n";
    const std::string copied = "s-11 p0 - \"\"\ns0 p0 SU \"two\"\ns-11 p0 - \"\"\ns0 p0 SU \"three\"";
    struct TCase
    {
        const char* Name;
        int CaretItemNo;
        bool AfterItem;
        bool PageBreak;
        std::string Expected;
    };
    const TCase cases[] = {
        {"caret at the start of the text", 1, false, false, pastedAfterTarget + copied},
        {"caret just after the marker", 0, true, false, pastedAfterTarget + copied},
        {"caret in an empty list paragraph", 3, false, false, pastedIntoEmpty + copied},
        {"the paragraph starts a page", 1, false, true,
            "s-11 p0 P \"\"\ns0 p0 SU \"two\"\ns-11 p0 - \"\"\ns0 p0 SU \"threetarget\"\ns-11 p0 - \"\"\ns0 p0 SU \"\"\n"
                + copied},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->Clear();
        AddListPara(QStringLiteral("target"));
        AddListPara(QString());
        AddListPara(QStringLiteral("two"));
        AddListPara(QStringLiteral("three"));
        Data().GetItem(0)->SetPageBreakBefore(c.PageBreak);
        Format();
        Data().SetSelectionBounds(4, Data().GetOffsBeforeItem(4), 7, Data().GetOffsAfterItem(7));
        Edit->Copy();
        const QByteArray before = DVF();
        const int offs = c.AfterItem ? Data().GetOffsAfterItem(c.CaretItemNo) : Data().GetOffsBeforeItem(c.CaretItemNo);
        Data().SetSelectionBounds(c.CaretItemNo, offs, c.CaretItemNo, offs);
        Edit->Paste();
        EXPECT_EQ(Dump(), c.Expected);
        const QByteArray pasted = DVF();
        Edit->Undo();
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
        Edit->Redo();
        EXPECT_EQ(DVF().toStdString(), pasted.toStdString());
        EXPECT_EQ(Reloaded().toStdString(), pasted.toStdString());
    }
}

} // namespace
