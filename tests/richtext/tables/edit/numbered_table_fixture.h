// Shared set-up of the tests of tables whose cells hold numbered paragraphs and sequence fields: a decimal list style, builders of list paragraphs, fields and numbered tables, what the markers and fields show in document order, whether the document's lists hold them in that order, the numbers a fresh load of the saved document shows, and the undo and redo round trip of an operation checked against both.
#pragma once

#include "richtext/model/document/inner_items.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/list_info.h"
#include "tests/richtext/tables/edit/table_edit_fixture.h"

#include <QBuffer>
#include <QStringList>

#include <vector>

// What the cells of a numbered table hold.
enum class TCellContent { ListAndField, FieldOnly, ListOnly, Plain };

inline const char* ContentName(TCellContent Content)
{
    switch (Content) {
    case TCellContent::ListAndField:
        return "list paragraphs with fields";
    case TCellContent::FieldOnly:
        return "fields";
    case TCellContent::ListOnly:
        return "list paragraphs";
    case TCellContent::Plain:
        return "plain paragraphs";
    }
    return "";
}

class NumberedTableTest : public TableEditTest
{
protected:
    NumberedTableTest()
    {
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        List = Sheet.ListStyles().Count() - 1;
        // A second paragraph style for the styles run over cells.
        if (Sheet.ParaStyles().Count() < 2)
            Sheet.ParaStyles().Add();
    }

    // A list paragraph Text at the end of Document.
    void AddListPara(TCustomDVData& Document, const QString& Text) const
    {
        Document.SetListMarkerInfo(-1, List, 0, 1, 0, false);
        Document.AddNL(Text, 0, -1);
    }
    // A field of sequence "n" ending the last paragraph of Document (starting one when it is empty).
    static void AddField(TCustomDVData& Document)
    {
        auto field = std::make_unique<TDVSeqItemInfo>(&Document, QStringLiteral("n"), dvseqDecimal, -1, 1, false);
        field->ParaNo = Document.ItemCount() == 0 ? 0 : -1;
        Document.AddItem(QString(), std::move(field));
    }

    // What the markers and fields of Editor's document show, in document order (cells and nested
    // tables included): "1." for a marker, "1" for a field, "unlisted" for one its list lacks.
    static std::string Numbers(TDocViewEdit& Editor)
    {
        QStringList out;
        TDVEditDVData& data = *Editor.EditDVData();
        const TDVMarkerList* markers = data.GetMarkers(false);
        const TDVSeqList* fields = data.GetSeqList(false);
        ForEachEntry(data, [&](TCustomDVItemInfo& Item) {
            if (auto* marker = dynamic_cast<TDVMarkerItemInfo*>(&Item))
                out << (markers && markers->IndexOf(marker) >= 0 ? marker->DisplayString : QStringLiteral("unlisted"));
            else if (auto* field = dynamic_cast<TDVSeqItemInfo*>(&Item))
                out << (fields && fields->IndexOf(field) >= 0 ? field->Text : QStringLiteral("unlisted"));
        });
        return out.join(' ').toStdString();
    }
    std::string Numbers() const { return Numbers(*Edit); }

    // Whether the marker and sequence lists hold exactly the markers and fields of the document, in
    // document order.
    ::testing::AssertionResult ListsInDocumentOrder() const
    {
        TDVEditDVData& data = Data();
        std::vector<const TCustomDVItemInfo*> markers, fields;
        ForEachEntry(data, [&](TCustomDVItemInfo& Item) {
            if (dynamic_cast<TDVMarkerItemInfo*>(&Item))
                markers.push_back(&Item);
            else if (dynamic_cast<TDVSeqItemInfo*>(&Item))
                fields.push_back(&Item);
        });
        const auto same = [](const auto* List, const std::vector<const TCustomDVItemInfo*>& Shown) {
            const int count = List ? List->Count() : 0;
            if (count != int(Shown.size()))
                return false;
            for (int i = 0; i < count; ++i)
                if (List->Items(i) != Shown[size_t(i)])
                    return false;
            return true;
        };
        if (!same(data.GetMarkers(false), markers))
            return ::testing::AssertionFailure() << "the marker list is not the document's markers in order";
        if (!same(data.GetSeqList(false), fields))
            return ::testing::AssertionFailure() << "the sequence list is not the document's fields in order";
        return ::testing::AssertionSuccess();
    }

    // The numbers a new editor shows after loading the document's DVF.
    std::string FreshNumbers() const
    {
        QBuffer saved;
        saved.setData(DVF());
        saved.open(QIODevice::ReadOnly);
        // A sheet of its own: what the load reads into it leaves the test's sheet as it is.
        TDVStyle sheet;
        sheet.SetTextStyles(Sheet.TextStyles());
        sheet.SetParaStyles(Sheet.ParaStyles());
        sheet.SetListStyles(Sheet.ListStyles());
        TDocViewEdit fresh;
        fresh.SetTextBackend(Edit->TextBackend());
        fresh.SetStyle(&sheet);
        fresh.resize(Edit->width(), Edit->height());
        if (!fresh.LoadDVFFromStream(saved))
            return "the saved document does not load";
        fresh.Format();
        return Numbers(fresh);
    }

    // Whether the numbers shown are those of a fresh load and the lists keep document order.
    ::testing::AssertionResult NumberedAsLoaded() const
    {
        const std::string shown = Numbers(), loaded = FreshNumbers();
        if (shown != loaded)
            return ::testing::AssertionFailure() << "shown: " << shown << "\nloaded: " << loaded;
        return ListsInDocumentOrder();
    }

    // Fills Document with the paragraph "Text" in the form Content gives.
    void Fill(TCustomDVData& Document, const QString& Text, TCellContent Content) const
    {
        if (Content == TCellContent::ListAndField || Content == TCellContent::ListOnly)
            AddListPara(Document, Text);
        else
            Document.AddNL(Text, 0, 0);
        if (Content == TCellContent::ListAndField || Content == TCellContent::FieldOnly)
            AddField(Document);
    }

    // Replaces the document by the list paragraph "one" with a field, a Rows x Cols table whose
    // cell (r, c) holds "c<r><c>" as Content says, and "two" with a field.
    TDVTableItemInfo& BuildNumbered(int Rows, int Cols, TCellContent Content)
    {
        Edit->Clear();
        Fill(Data(), QStringLiteral("one"), TCellContent::ListAndField);
        auto table = std::make_unique<TDVTableItemInfo>(Rows, Cols, &Data());
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c) {
                table->Cells(r, c)->Clear();
                Fill(*table->Cells(r, c), QStringLiteral("c%1%2").arg(r).arg(c), Content);
            }
        TDVTableItemInfo& result = *table;
        Edit->AddItem(QString(), std::move(table));
        Fill(Data(), QStringLiteral("two"), TCellContent::ListAndField);
        Edit->resize(400, 300);
        Format();
        return result;
    }

    // Runs Operation, which must change the document as one undo group; undo gives back the DVF of
    // before and redo that of after, twice over, each numbered as a fresh load of it is.
    void NumberedRoundTrip(const std::function<void()>& Operation)
    {
        ASSERT_TRUE(NumberedAsLoaded()) << "before";
        const QByteArray before = DVF();
        const std::string numbersBefore = Numbers();
        const int groups = UndoGroups();
        Operation();
        Format();
        const QByteArray after = DVF();
        ASSERT_NE(after, before) << "nothing changed";
        EXPECT_EQ(UndoGroups(), groups + 1);
        EXPECT_TRUE(NumberedAsLoaded()) << "after";
        for (int round = 0; round < 2 && !HasFailure(); ++round) {
            UndoNow();
            EXPECT_EQ(DVF().toStdString(), before.toStdString()) << "undo, round " << round;
            EXPECT_EQ(Numbers(), numbersBefore) << "undo, round " << round;
            EXPECT_TRUE(NumberedAsLoaded()) << "undo, round " << round;
            RedoNow();
            EXPECT_EQ(DVF().toStdString(), after.toStdString()) << "redo, round " << round;
            EXPECT_TRUE(NumberedAsLoaded()) << "redo, round " << round;
        }
    }

    int List = 0;

private:
    // Calls Visit for every item of Document and of the documents inside its items, in document order.
    template <typename TVisit> static void ForEachEntry(TCustomDVData& Document, const TVisit& Visit)
    {
        for (int i = 0; i < Document.ItemCount(); ++i) {
            Visit(*Document.GetItem(i));
            ForEachInnerItem(*Document.GetItem(i), [&](TCustomDVData& Sub, int ItemNo) { Visit(*Sub.GetItem(ItemNo)); });
        }
    }
};
