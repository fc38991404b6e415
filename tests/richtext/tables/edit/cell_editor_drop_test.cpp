// A drop onto a cell goes in through the cell editor that opens there, as one undo group, and is selected (dropped files too, a text file and a picture); a read-only host refuses it; a refresh and the misspelling at the caret reach the open cell editor.
#include "tests/richtext/tables/edit/cell_drop_fixture.h"

#include "richtext/model/items/picture_items.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

TEST_F(CellDropTest, TextDroppedOnACellGoesInThroughItsEditorAsOneUndoGroup)
{
    Build(TGrid::Plain);
    const QByteArray before = DVF();
    QMimeData mime;
    mime.setText(QStringLiteral("dropped"));
    // The drop caret stands before "1,1".
    EXPECT_EQ(Drop(mime, CellTextStart(1, 1)), Qt::CopyAction);
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(CellEditor()->Row(), 1);
    EXPECT_EQ(CellEditor()->Col(), 1);
    EXPECT_EQ(CellText(1, 1), QStringLiteral("dropped1,1"));
    // The drop is selected.
    EXPECT_EQ(CellEditor()->GetSelText(), QStringLiteral("dropped"));
    const QByteArray dropped = DVF();
    Edit->Undo();
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
    Edit->Redo();
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), dropped.toStdString());
    // Closed, the drop is one group of the host.
    const int groups = UndoGroups();
    Table().CloseInplaceEditor(true);
    EXPECT_EQ(UndoGroups(), groups + 1);
    Edit->Undo();
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
}

TEST_F(CellDropTest, AReadOnlyHostRefusesADropOnACell)
{
    Build(TGrid::Plain);
    Edit->SetReadOnly(true);
    const QByteArray before = DVF();
    QMimeData mime;
    mime.setText(QStringLiteral("dropped"));
    EXPECT_EQ(Drop(mime, CellPoint(2, 2)), Qt::IgnoreAction);
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
}

// A file manager's drag: a list of local files, a text file and a BMP picture; both land in the cell.
TEST_F(CellDropTest, DroppedTextFileAndBitmapLandInTheCell)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString textFile = folder.filePath(QStringLiteral("note.txt"));
    const QString bitmapFile = folder.filePath(QStringLiteral("picture.bmp"));
    {
        QFile out(textFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("from a file");
    }
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(bitmapFile, "BMP"));
    UseRealFonts();
    Build(TGrid::Plain);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(textFile), QUrl::fromLocalFile(bitmapFile)});
    DropOnCellAndUndo(mime, QStringLiteral("table_cell_drop_files.png"));
    EXPECT_TRUE(CellText(1, 1).startsWith(QStringLiteral("from a file"))) << CellText(1, 1).toStdString();
    const TDVGraphicItemInfo* picture = nullptr;
    TCustomDVData* data = Table().Cells(1, 1)->GetDVData();
    for (int i = 0; i < data->ItemCount(); ++i)
        if (const auto* graphic = dynamic_cast<const TDVGraphicItemInfo*>(data->GetItem(i)))
            picture = graphic;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetImageWidth(&Sheet), 12);
    EXPECT_EQ(picture->GetImageHeight(&Sheet), 8);
    // The picture shows in the cell: red pixels inside the cell's box.
    int left = 0, top = 0;
    Data().GetItemClientCoords(TableItemNo(), left, top);
    const TDVTableCellData* cell = Table().Cells(1, 1);
    const QImage shot = Edit->grab().toImage().copy(left + cell->Left(), top + cell->Top(), cell->Width(), cell->Height());
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            red += shot.pixel(x, y) == QColor(Qt::red).rgb();
    EXPECT_EQ(red, 12 * 8);
}

TEST_F(CellEditorTest, ARefreshAndTheMisspellingAtTheCaretReachTheOpenCellEditor)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    table.Cells(1, 2)->Clear();
    table.Cells(1, 2)->AddNL(QStringLiteral("a wrod"), 0, 0);
    Format();
    table.CreateInplace(-1, 1, 2, false, true, false, false, false);
    TDVTableInplaceEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    editor->EditDVData()->GetItem(0)->AddMisspelling(3, 4);
    editor->EditDVData()->SetSelectionBounds(0, 4, 0, 4);
    QString word;
    int styleNo = -1;
    ASSERT_TRUE(Edit->GetCurrentMisspelling(true, word, styleNo));
    EXPECT_EQ(word, QStringLiteral("wrod"));
    EXPECT_EQ(editor->GetSelText(), QStringLiteral("wrod"));
    // A style change then RefreshAll: the editor's text is laid out again in the new size.
    // RefreshAll repaints the open cell editor too.
    struct TPaints : QObject
    {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* Event) override
        {
            Count += Event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    editor->viewport()->installEventFilter(&paints);
    Edit->RefreshAll();
    editor->viewport()->removeEventFilter(&paints);
    EXPECT_GT(paints.Count, 0);
}

} // namespace
