// RTF written by the office suite dropped onto a table cell through the real import: it goes into the cell with its formatting, list and table as one undo step of the host.
#include "tests/richtext/tables/edit/cell_drop_fixture.h"

#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/numbering/marker_item.h"

#include <QFile>

namespace {

class RtfCellDropTest : public CellDropTest
{
protected:
    RtfCellDropTest() { DVRegisterRTFImport(); }
    ~RtfCellDropTest() override { DVSetRTFReadPropertiesFactory(nullptr); }
};

// RTF as the office suite writes it (bold text, a bulleted list, a 2 x 2 table), offered under each
// type the editor reads RTF from, beside the plain text a real drag carries too: the RTF goes in.
TEST_F(RtfCellDropTest, OfficeRtfDroppedOnACellKeepsItsFormattingListAndTable)
{
    QFile file(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/rtf_reader/libreoffice_cell_drop.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    for (const char* type : {"text/rtf", "application/rtf"}) {
        SCOPED_TRACE(type);
        UseRealFonts();
        Build(TGrid::Plain);
        // Lists come in with the paragraph styles they need.
        auto* reading = static_cast<TDVRTFReaderProperties*>(Data().GetRTFReadProperties());
        reading->TextStyleMode = dvrsAddIfNeeded;
        reading->ParaStyleMode = dvrsAddIfNeeded;
        QMimeData mime;
        mime.setData(QString::fromLatin1(type), rtf);
        mime.setData(QStringLiteral("text/plain;charset=utf-8"), "Plain and bold words\n");
        mime.setText(QStringLiteral("Plain and bold words\n"));
        DropOnCellAndUndo(mime, QStringLiteral("table_cell_drop_rtf_%1.png").arg(QString::fromLatin1(type).section('/', 0, 0)));
        // The paragraphs of the cell ("|" starts one), list markers as "*", the table as "[table]":
        // the fragment's last paragraph goes on with the cell's text.
        QString paragraphs;
        QStringList bold;
        const TDVTableItemInfo* inner = nullptr;
        TCustomDVData* data = Table().Cells(1, 1)->GetDVData();
        for (int i = 0; i < data->ItemCount(); ++i) {
            const TCustomDVItemInfo* item = data->GetItem(i);
            if (!item->SameAsPrev() && (i == 0 || data->GetItem(i - 1)->StyleNo != dvsListMarker))
                paragraphs += '|';
            if (dynamic_cast<const TDVMarkerItemInfo*>(item)) {
                paragraphs += '*';
            } else if (const auto* table = dynamic_cast<const TDVTableItemInfo*>(item)) {
                paragraphs += QStringLiteral("[table]");
                inner = table;
            } else if (item->StyleNo >= 0) {
                paragraphs += data->GetItemTextW(i);
            }
            if (item->StyleNo >= 0 && Sheet.TextStyles()[item->StyleNo].Style.Contains(TFontStyle::fsBold))
                bold << data->GetItemTextW(i);
        }
        EXPECT_EQ(paragraphs, QStringLiteral("|Plain and bold words|*First point|*Second point|[table]|Last line1,1"));
        EXPECT_EQ(bold, QStringList{QStringLiteral("bold")});
        ASSERT_NE(inner, nullptr);
        ASSERT_EQ(inner->RowCount(), 2);
        ASSERT_EQ(inner->ColCount(), 2);
        QStringList cells;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                TCustomDVData* cell = inner->Cells(r, c)->GetDVData();
                cells << (cell->ItemCount() ? cell->GetItemTextW(0) : QString());
            }
        EXPECT_EQ(cells.join('|'), QStringLiteral("Scale|Score|Anxiety|12"));
    }
}

} // namespace
