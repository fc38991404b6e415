// Shared set-up of the table tests: a window-less root document of fixed 10-pixel character boxes that numbers its lists and keeps its DVF settings, with tables put into it and cells filled with text.
#pragma once

#include "richtext/view/paint/paint_fixture.h"

#include "platform/beep.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/tables/table_item.h"

#include <QBuffer>

#include <functional>
#include <memory>
#include <string>

// The text of a document's items, paragraphs joined by "|".
inline std::string DocumentText(const TCustomDVData& Document)
{
    std::string s;
    for (int i = 0; i < Document.ItemCount(); ++i) {
        if (i > 0 && Document.IsParaStart(i))
            s += "|";
        s += Document.GetItemTextW(i).toStdString();
    }
    return s;
}

class TTableDocument : public TPaintDocument
{
public:
    using TPaintDocument::TPaintDocument;
    TDVFOptions DVFOptions = DVDefaultDVFOptions;
    TDVRTFOptions RTFOptions = DVDefaultRTFOptions;
    TDVFWarnings Warnings;
    TColor Color = clWhite;
    // The page set-up, once asked for with AllowCreate.
    std::unique_ptr<TDVDocParameters> Page;
    TDVFOptions GetDVFOptions() const override { return DVFOptions; }
    TDVRTFOptions GetRTFOptions() const override { return RTFOptions; }
    TDVDocParameters* GetDocParameters(bool AllowCreate) override
    {
        if (!Page && AllowCreate)
            Page = std::make_unique<TDVDocParameters>();
        return Page.get();
    }
    void SetDVFOptions(TDVFOptions Value) override { DVFOptions = Value; }
    TDVFWarnings GetDVFWarnings() const override { return Warnings; }
    void SetDVFWarnings(TDVFWarnings Value) override { Warnings = Value; }
    TColor GetColor() const override { return Color; }
};

class TableTest : public ::testing::Test
{
protected:
    TableTest()
    {
        DVSetPixelsPerInchOverride(96);
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i) {
            Sheet.TextStyles()[i].Size = 8;
            Sheet.TextStyles()[i].Color = clBlack;
        }
        Doc.SetBackend(Backend);
        Doc.Flags = TDVFlags{dvflTrim, dvflRoot};
        Doc.AreaWidth = 400;
        Doc.Margin = 0;
        Sheet.UseSound = true;
        FSavedBeep = SetBeepSink([this] { ++Beeps; });
    }
    ~TableTest() override
    {
        SetBeepSink(FSavedBeep);
        DVSetPixelsPerInchOverride(0);
    }

    // A table of Rows × Cols empty cells appended to the document.
    TDVTableItemInfo& AddTable(int Rows, int Cols)
    {
        auto table = std::make_unique<TDVTableItemInfo>(Rows, Cols, &Doc);
        TDVTableItemInfo& result = *table;
        Doc.AddItem(QString(), std::move(table));
        return result;
    }
    // Tables three deep, each of two rows and two columns of cells named by their table and place
    // ("outer11", "middle21", "deep12"): the outer table's first row's second cell holds "before", the
    // middle table and "after"; the middle table's second row's first cell holds its text and the deep
    // table. The outer table is appended to the document.
    TDVTableItemInfo& AddNestedTables()
    {
        const auto fill = [](TDVTableItemInfo& Table, const QString& Name) {
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c)
                    SetText(Table, r, c, Name + QString::number(r + 1) + QString::number(c + 1));
        };
        TDVTableItemInfo& outer = AddTable(2, 2);
        fill(outer, QStringLiteral("outer"));
        TDVTableCellData* host = outer.Cells(0, 1);
        host->Clear();
        host->AddNL(QStringLiteral("before"), 0, 0);
        auto middle = std::make_unique<TDVTableItemInfo>(2, 2, host);
        fill(*middle, QStringLiteral("middle"));
        TDVTableCellData* inner = middle->Cells(1, 0);
        auto deep = std::make_unique<TDVTableItemInfo>(2, 2, inner);
        fill(*deep, QStringLiteral("deep"));
        inner->AddItem(QString(), std::move(deep));
        host->AddItem(QString(), std::move(middle));
        host->AddNL(QStringLiteral("after"), 0, 0);
        return outer;
    }
    // Replaces a cell's content by one paragraph of text.
    static void SetText(TDVTableItemInfo& Table, int Row, int Col, const QString& Text)
    {
        TDVTableCellData* cell = Table.Cells(Row, Col);
        cell->Clear();
        cell->AddNL(Text, 0, 0);
    }
    static std::string Text(const TCustomDVData& Cell) { return DocumentText(Cell); }
    // The table's component stream.
    static QByteArray Stream(TDVTableItemInfo& Table)
    {
        TDVMemoryStream stream;
        Table.SaveToStream(stream);
        return stream.ToByteArray();
    }
    // The document's DVF (text form unless Binary).
    QByteArray DocumentDVF(bool Binary = false)
    {
        const TDVFOptions options = Doc.DVFOptions;
        Doc.DVFOptions = Binary ? options + dvfoSaveBinary : options - dvfoSaveBinary;
        TDVMemoryStream stream;
        Doc.SaveDVFToStream(stream, false, clNone, nullptr, nullptr);
        Doc.DVFOptions = options;
        return stream.ToByteArray();
    }
    // Reads DVF into the document (replacing it); false when the reader refused it.
    bool LoadDVF(const QByteArray& Bytes)
    {
        QByteArray data = Bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TColor color = clNone;
        return Doc.LoadDVFFromStream(buffer, color, nullptr, nullptr);
    }
    // Lays the document out and paints the client rectangle Clip (the whole area when empty) into a
    // white image of its size.
    QImage Paint(QRect Clip = {})
    {
        Doc.Format(false);
        if (Clip.isEmpty())
            Clip = QRect(0, 0, Doc.AreaWidth, std::max(1, Doc.DocumentHeight()));
        QImage image(Clip.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        TCanvas canvas(&image);
        canvas.SetTextBackend(Backend);
        Doc.PaintTo(canvas, Clip, false, false, false, false, 0, 0);
        return image;
    }
    static TColor Pixel(const QImage& Image, int X, int Y)
    {
        const QColor c = Image.pixelColor(X, Y);
        return RGBColor(c.red(), c.green(), c.blue());
    }
    TDVTableItemInfo* TableAt(int ItemNo) const { return dynamic_cast<TDVTableItemInfo*>(Doc.GetItem(ItemNo)); }

    TDVStyle Sheet;
    std::shared_ptr<TRecordingBackend> Backend = std::make_shared<TRecordingBackend>();
    TTableDocument Doc{&Sheet};
    int Beeps = 0;

private:
    std::function<void()> FSavedBeep;
};
