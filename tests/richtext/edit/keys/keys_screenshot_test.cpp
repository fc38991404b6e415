// The editor with real fonts while typing: Cyrillic text with a composition under way at the caret, Enter after item 9 of a numbered list, a word wider than the window typed into a numbered list with fields, a pasted fragment with bold text and a list, a dropped fragment selected, items inserted at the caret, an empty list item deleted and a pasted metafile, and a link with Ctrl held; the grabs go to PELMAR_SCREENSHOTS when it names a folder.
#include "platform/cursors.h"
#include "platform/image_list.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/clipboard_formats.h"
#include "tests/richtext/edit/keys/metafile_bytes.h"
#include "tests/richtext/edit/layout_dump.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QBuffer>
#include <QtEndian>
#include <QDropEvent>
#include <QScrollBar>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

class KeysScreenshot : public ::testing::Test
{
protected:
    KeysScreenshot()
    {
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i) {
            Sheet.TextStyles()[i].FontName = QStringLiteral("DejaVu Sans");
            Sheet.TextStyles()[i].Size = 10;
        }
        Sheet.Color = clWhite;
        Sheet.TextStyles()[1].Style.Include(TFontStyle::fsBold);
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        level.LeftIndent = 30;
        level.MarkerIndent = 5;
        level.Font().SetName(QStringLiteral("DejaVu Sans"));
        level.Font().SetSize(10);
        Edit.SetStyle(&Sheet);
        Edit.setFrameStyle(QFrame::NoFrame);
        Edit.resize(420, 260);
        Edit.show();
        QApplication::processEvents();
    }
    void Key(int Code, const QString& Text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, Code, Qt::NoModifier, Text);
        QCoreApplication::sendEvent(&Edit, &press);
    }
    void Save(const QImage& Image, const char* Name)
    {
        const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        EXPECT_TRUE(Image.save(folder + QLatin1Char('/') + QLatin1String(Name)));
    }
    // Columns of the grab with dark (text) pixels in rows Top..Bottom.
    static int InkedColumns(const QImage& Image, int Top, int Bottom)
    {
        int columns = 0;
        for (int x = 0; x < Image.width(); ++x)
            for (int y = Top; y <= Bottom && y < Image.height(); ++y)
                if (qGray(Image.pixel(x, y)) < 128) {
                    ++columns;
                    break;
                }
        return columns;
    }

    // A DVF block of a bold sentence and a two-item list, built with the same style sheet.
    QByteArray FragmentBlock()
    {
        TDocViewEdit source;
        source.SetStyle(&Sheet);
        source.AddNL(QStringLiteral("Жирный текст"), 1, 0);
        source.AddNL(QStringLiteral(" и обычный."), 0, -1);
        source.AddNL(QStringLiteral("Первый пункт"), 0, 0);
        source.AddNL(QStringLiteral("Второй пункт"), 0, 0);
        source.Format();
        TDVEditDVData& data = *source.EditDVData();
        data.SetSelectionBounds(2, 1, 3, data.GetOffsAfterItem(3));
        data.ApplyListStyle(0, 0, 1, false, false, TDVEditDVData::dvplopChange);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        source.SaveDVFToStream(buffer, false);
        QByteArray block(4, '\0');
        qToLittleEndian<quint32>(quint32(bytes.size()), block.data());
        return block + bytes;
    }

    TDVStyle Sheet;
    TDocViewEdit Edit;
};

} // namespace

TEST_F(KeysScreenshot, CyrillicTypingWithACompositionUnderWay)
{
    Edit.AddNL(QString(), 0, 0);
    Edit.Format();
    TDVEditDVData& data = *Edit.EditDVData();
    DVPlaceCaretAtItem(data, 0, 1);
    for (const QChar ch : QStringLiteral("Опросник: сон, аппетит, настроение"))
        Key(ch.toUpper().unicode(), QString(ch));
    Key(Qt::Key_Return);
    for (const QChar ch : QStringLiteral("Тест "))
        Key(ch.toUpper().unicode(), QString(ch));
    const QImage typed = Edit.viewport()->grab().toImage();
    QInputMethodEvent compose(QStringLiteral("внимания"), {});
    QCoreApplication::sendEvent(&Edit, &compose);
    const QImage composing = Edit.viewport()->grab().toImage();
    EXPECT_EQ(data.ItemCount(), 2);
    EXPECT_EQ(data.GetItemTextW(1), QStringLiteral("Тест "));
    // The composition is drawn on the second line after the typed word, and not stored.
    const TDVDrawLineInfo& line = *data.DrawItems()[1];
    EXPECT_GT(InkedColumns(composing, line.Top, line.Top + line.Height - 1),
        InkedColumns(typed, line.Top, line.Top + line.Height - 1) + 20);
    Save(typed, "editor_typed.png");
    Save(composing, "editor_composition.png");
}

TEST_F(KeysScreenshot, EnterAfterItemNineOfAList)
{
    for (int i = 1; i <= 10; ++i)
        Edit.AddNL(QStringLiteral("Пункт %1").arg(i), 0, 0);
    Edit.Format();
    TDVEditDVData& data = *Edit.EditDVData();
    data.SetSelectionBounds(0, 1, 9, 2);
    data.ApplyListStyle(0, 0, 1, false, false, TDVEditDVData::dvplopChange);
    // The end of item 9 ("Пункт 9" is item 17, after its marker).
    DVPlaceCaretAtItem(data, 17, data.GetOffsAfterItem(17));
    Key(Qt::Key_Return);
    for (const QChar ch : QStringLiteral("Новый"))
        Key(ch.toUpper().unicode(), QString(ch));
    QStringList numbers;
    for (int i = 0; i < data.ItemCount(); ++i)
        if (auto* marker = dynamic_cast<TDVMarkerItemInfo*>(data.GetItem(i)))
            numbers << marker->DisplayString;
    EXPECT_EQ(numbers.join(' '), QStringLiteral("1. 2. 3. 4. 5. 6. 7. 8. 9. 10. 11."));
    EXPECT_EQ(data.GetItemTextW(19), QStringLiteral("Новый"));
    Save(Edit.viewport()->grab().toImage(), "editor_list_enter.png");
}

// A word typed at the end of the first of 30 numbered paragraphs with fields grows wider than the
// window: the view scrolls sideways, the word stays on its line with the caret after it, the
// paragraphs below keep their numbers and lines, as a whole layout lays them out.
TEST_F(KeysScreenshot, AWordWiderThanTheWindowInANumberedListWithFields)
{
    TDVEditDVData& data = *Edit.EditDVData();
    for (int i = 0; i < 30; ++i) {
        Edit.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
        Edit.AddNL(QStringLiteral("Пункт "), 0, -1);
        auto field = std::make_unique<TDVSeqItemInfo>(&data, QStringLiteral("n"), dvseqDecimal, -1, 1, false);
        field->ParaNo = -1;
        Edit.AddItem(QString(), std::move(field));
        Edit.AddNL(QStringLiteral(" из списка"), 0, -1);
    }
    Edit.Format();
    DVPlaceCaretAtItem(data, 3, data.GetOffsAfterItem(3));
    for (int i = 0; i < 60; ++i)
        Key(Qt::Key_unknown, QStringLiteral("ж"));
    QApplication::processEvents();
    EXPECT_GT(data.DocumentWidth(), Edit.viewport()->width());
    EXPECT_TRUE(Edit.horizontalScrollBar()->isVisible());
    EXPECT_EQ(data.GetCurItemNo(), 3);
    // The view follows the caret to the end of the word.
    EXPECT_EQ(Edit.horizontalScrollBar()->value(), Edit.horizontalScrollBar()->maximum());
    const QImage end = Edit.viewport()->grab().toImage();
    Save(end, "editor_wide_word_end.png");
    Edit.horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    const QImage start = Edit.viewport()->grab().toImage();
    Save(start, "editor_wide_word_start.png");
    // The second paragraph's line is drawn where it was, "2. Пункт 2 из списка", and only the
    // first line runs on beyond the window.
    const int secondLine = data.DrawItems()[data.GetItem(4)->DrawItemNo]->Top - data.GetVOffs();
    EXPECT_GT(InkedColumns(start, secondLine + 2, secondLine + 10), 60);
    EXPECT_EQ(InkedColumns(end, secondLine + 2, secondLine + 10), 0);
    const std::string laidOut = EditLayoutDump(data);
    Edit.Format();
    EXPECT_EQ(laidOut, EditLayoutDump(data));
}

// A word growing past the window's width in the first of 30 numbered paragraphs whose second one is
// centred and third one right to left: those two are laid out again at the document's new width,
// centred in it and set against its right edge, as a whole layout sets them.
TEST_F(KeysScreenshot, AWordWiderThanTheWindowBesideCentredAndRightToLeftParagraphs)
{
    TDVEditDVData& data = *Edit.EditDVData();
    const int centred = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().Alignment = dvaCenter;
    const int rightToLeft = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().BiDiMode = dvbdRightToLeft;
    for (int i = 0; i < 30; ++i) {
        Edit.SetListMarkerInfo(-1, 0, 0, 1, i == 1 ? centred : i == 2 ? rightToLeft : 0, false);
        Edit.AddNL(QStringLiteral("Пункт "), 0, -1);
        auto field = std::make_unique<TDVSeqItemInfo>(&data, QStringLiteral("n"), dvseqDecimal, -1, 1, false);
        field->ParaNo = -1;
        Edit.AddItem(QString(), std::move(field));
        Edit.AddNL(QStringLiteral(" из списка"), 0, -1);
    }
    Edit.Format();
    DVPlaceCaretAtItem(data, 3, data.GetOffsAfterItem(3));
    for (int i = 0; i < 60; ++i)
        Key(Qt::Key_unknown, QStringLiteral("ж"));
    QApplication::processEvents();
    EXPECT_GT(data.DocumentWidth(), Edit.viewport()->width());
    Edit.horizontalScrollBar()->setValue(Edit.horizontalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    Save(Edit.viewport()->grab().toImage(), "editor_wide_word_beside_centred.png");
    Edit.horizontalScrollBar()->setValue(Edit.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    Save(Edit.viewport()->grab().toImage(), "editor_wide_word_beside_right_to_left.png");
    const std::string laidOut = EditLayoutDump(data);
    Edit.Format();
    EXPECT_EQ(laidOut, EditLayoutDump(data));
}

TEST_F(KeysScreenshot, APastedFragmentWithBoldTextAndAList)
{
    Edit.AddNL(QStringLiteral("До вставки. После вставки."), 0, 0);
    Edit.Format();
    TDVEditDVData& data = *Edit.EditDVData();
    DVPlaceCaretAtItem(data, 0, 12);
    QMimeData mime;
    mime.setData(DVClipboardMimeType(dvcfDVF), FragmentBlock());
    ASSERT_TRUE(Edit.PasteDVF(mime));
    QStringList texts;
    for (int i = 0; i < data.ItemCount(); ++i)
        texts << QStringLiteral("%1:%2").arg(data.GetItem(i)->StyleNo).arg(data.GetItemTextW(i));
    EXPECT_EQ(texts.join('|'), QStringLiteral("0:До вставки.|1:Жирный текст|0: и обычный.|-11:|0:Первый пункт|-11:|0:Второй пункт После вставки."));
    Save(Edit.viewport()->grab().toImage(), "editor_pasted_fragment.png");
}

TEST_F(KeysScreenshot, ADroppedFragmentSelected)
{
    Edit.AddNL(QStringLiteral("Куда перетащить текст"), 0, 0);
    Edit.Format();
    TDVEditDVData& data = *Edit.EditDVData();
    int drawNo = -1, drawOffs = 0;
    data.Item2DrawItem(0, 6, drawNo, drawOffs);
    QMimeData mime;
    mime.setText(QStringLiteral("брошенный "));
    const TDVDrawLineInfo& line = *data.DrawItems()[0];
    // The point of offset 6, found by the hit test the drop uses.
    QPoint at(line.Left + 1, line.Top + line.Height / 2);
    for (int x = line.Left; x < line.Left + line.Width; ++x) {
        int n = -1, o = -1;
        data.FindDrawItemAtPos(x, at.y(), n, o, false);
        if (o == 6) {
            at.setX(x);
            break;
        }
    }
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Edit.viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Edit.viewport(), &drop);
    EXPECT_EQ(data.GetItemTextW(0), QStringLiteral("Куда брошенный перетащить текст"));
    EXPECT_EQ(Edit.GetSelText(), QStringLiteral("брошенный "));
    Edit.setFocus();
    Save(Edit.viewport()->grab().toImage(), "editor_dropped_fragment.png");
}

TEST_F(KeysScreenshot, ItemsInsertedAtTheCaret)
{
    TImageList images(12, 12);
    for (const Qt::GlobalColor color : {Qt::red, Qt::blue}) {
        QImage cell(12, 12, QImage::Format_RGB32);
        cell.fill(color);
        images.Add(cell);
    }
    Edit.AddNL(QStringLiteral("Отметка  и ссылка "), 0, 0);
    Edit.Format();
    TDVEditDVData& data = *Edit.EditDVData();
    DVPlaceCaretAtItem(data, 0, 9);
    ASSERT_TRUE(Edit.InsertBullet(0, &images));
    DVPlaceCaretAtItem(data, 2, data.GetOffsAfterItem(2));
    ASSERT_TRUE(Edit.InsertHotspot(1, 0, &images));
    ASSERT_TRUE(Edit.InsertBreak(2, dvbsLine, clRed));
    ASSERT_TRUE(Edit.InsertStringWTag(QStringLiteral("Поле: "), 0));
    auto field = std::make_unique<QLineEdit>(QStringLiteral("ответ"));
    field->resize(120, 24);
    QLineEdit* shown = field.get();
    ASSERT_TRUE(Edit.InsertControl("field", std::move(field), dvvaMiddle));
    QApplication::processEvents();
    EXPECT_TRUE(shown->isVisible());
    const QImage image = Edit.viewport()->grab().toImage();
    // The red bullet on the first line, the red line across the second.
    const TDVDrawLineInfo& bullet = *data.DrawItems()[1];
    EXPECT_EQ(image.pixelColor(bullet.Left + bullet.Width / 2, bullet.Top + bullet.Height / 2), QColor(Qt::red));
    const TDVDrawLineInfo& line = *data.DrawItems()[4];
    EXPECT_EQ(image.pixelColor(line.Left + line.Width / 2, line.Top + line.Height / 2), QColor(Qt::red));
    Save(image, "editor_inserted_items.png");
}

TEST_F(KeysScreenshot, DeleteInAnEmptyListItemAndAPastedMetafile)
{
    Edit.AddNL(QStringLiteral("Первый пункт"), 0, 0);
    Edit.AddNL(QString(), 0, 0);
    Edit.AddNL(QStringLiteral("Обычный абзац"), 0, 0);
    Edit.Format();
    TDVEditDVData& data = *Edit.EditDVData();
    data.SetSelectionBounds(0, 1, 1, 1);
    data.ApplyListStyle(0, 0, 1, false, false, TDVEditDVData::dvplopChange);
    // Delete in the empty second item: it goes with its marker, the plain paragraph stays plain.
    DVPlaceCaretAtItem(data, 3, 1);
    Key(Qt::Key_Delete);
    ASSERT_EQ(data.ItemCount(), 3);
    EXPECT_EQ(data.GetItem(2)->StyleNo, 0);
    EXPECT_FALSE(data.GetItem(2)->SameAsPrev());
    Save(Edit.viewport()->grab().toImage(), "editor_delete_empty_list_item.png");

    // A metafile of 1 x 0.5 inch (an enhanced metafile's header and end record) after the text:
    // its place is a 96 x 48 picture, drawn as the invalid-picture mark.
    QMimeData mime;
    mime.setData(QStringLiteral("image/x-emf"), EnhancedMetafileBytes(2540, 1270));
    DVPlaceCaretAtItem(data, 2, data.GetOffsAfterItem(2));
    ASSERT_TRUE(Edit.PasteMetafile(mime, false));
    const TDVDrawLineInfo& picture = *data.DrawItems()[data.GetItem(3)->DrawItemNo];
    EXPECT_GE(picture.Width, 96);
    EXPECT_GE(picture.Height, 48);
    Save(Edit.viewport()->grab().toImage(), "editor_pasted_metafile.png");
}

TEST_F(KeysScreenshot, CtrlHeldOverALinkInAnEditableEditor)
{
    TFontInfo& link = Sheet.TextStyles().Add();
    link.FontName = QStringLiteral("DejaVu Sans");
    link.Size = 10;
    link.Jump = true;
    link.Color = clBlue;
    link.HoverColor = clRed;
    link.Style.Include(TFontStyle::fsUnderline);
    const int linkStyle = Sheet.TextStyles().Count() - 1;
    Edit.EditorOptions.Include(dvoCtrlJumps);
    Edit.AddNL(QStringLiteral("Подробнее в "), 0, 0);
    Edit.AddNL(QStringLiteral("методике"), linkStyle, -1);
    Edit.AddNL(QStringLiteral(" обследования."), 0, -1);
    Edit.Format();
    TDVEditDVData& data = *Edit.EditDVData();
    const TDVDrawLineInfo& drawn = *data.DrawItems()[data.GetItem(1)->DrawItemNo];
    const QRect area(drawn.Left, drawn.Top, drawn.Width, drawn.Height);
    const QPoint onLink = area.center();
    SetCursorPosSource([&] { return Edit.viewport()->mapToGlobal(onLink); });
    const auto red = [&](const QImage& Image) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += (Image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
        return n;
    };
    const auto ctrl = [&](QEvent::Type Type, Qt::KeyboardModifiers Modifiers) {
        QKeyEvent event(Type, Qt::Key_Control, Modifiers);
        QCoreApplication::sendEvent(&Edit, &event);
        QApplication::processEvents();
    };
    // Ctrl held with the pointer on the link: the hand, and the link in its hover colour.
    ctrl(QEvent::KeyPress, Qt::ControlModifier);
    EXPECT_EQ(Edit.viewport()->cursor().shape(), Qt::PointingHandCursor);
    const QImage held = Edit.viewport()->grab().toImage();
    Save(held, "editor_ctrl_held_link.png");
    EXPECT_GT(red(held), 10);
    // Let go: text to edit again.
    ctrl(QEvent::KeyRelease, Qt::NoModifier);
    EXPECT_NE(Edit.viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(red(Edit.viewport()->grab().toImage()), 0);
    SetCursorPosSource(nullptr);
}
