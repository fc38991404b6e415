// Shared set-up of the printing tests: a recording printer of 127 pixels per inch (5 pixels a millimetre) on 60 by 100 mm paper, fixed 10-pixel character boxes, and a viewer whose document is printed with 10 mm margins (a 200 by 400 pixel text area: 40 lines of 20 characters).
#pragma once

#include "platform/print_devices.h"
#include "platform/printer.h"
#include "platform/text/fixed_text_backend.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/print/printable_doc_view.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class PrintTest : public ::testing::Test
{
protected:
    PrintTest()
    {
        DVSetPixelsPerInchOverride(127);
        auto device = std::make_unique<TRecordingPrintDevice>(127);
        Device = device.get();
        FormerPrinter = SetPrinter(std::make_unique<TPrinter>(std::move(device)));
        Printer().SetTextBackend(Backend);
        Printer().SetPageSize(QPageSize(QSizeF(60, 100), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        // 6 points at 127 pixels per inch: the fixed boxes' reference size (10 by 10 pixels a character).
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
            Sheet.TextStyles()[i].Size = 6;
        View = std::make_unique<TDocView>();
        View->SetTextBackend(Backend);
        View->SetStyle(&Sheet);
        View->LeftMargin = 0;
        View->RightMargin = 0;
        View->TopMargin = 0;
        View->BottomMargin = 0;
        Print = std::make_unique<TDVPrint>();
        Print->SetLeftMarginMM(10);
        Print->SetRightMarginMM(10);
        Print->SetTopMarginMM(10);
        Print->SetBottomMarginMM(10);
    }
    ~PrintTest() override
    {
        Print.reset();
        View.reset();
        SetPrinter(std::move(FormerPrinter));
        DVSetPixelsPerInchOverride(0);
    }

    // Paragraphs "line 0" .. "line Count-1" of paragraph style ParaNo.
    void AddLines(int Count, int ParaNo = 0)
    {
        for (int i = 0; i < Count; ++i)
            View->AddNL(QStringLiteral("line %1").arg(i), 0, ParaNo);
    }
    // A paragraph of Lines lines (two 9-letter words a line).
    void AddParagraph(int Lines, int ParaNo)
    {
        QString text;
        for (int i = 0; i < 2 * Lines; ++i)
            text += QStringLiteral("abcdefghi ");
        View->AddNL(text.trimmed(), 0, ParaNo);
    }
    // A paragraph style of the sheet with the given options; its number.
    int AddParaStyle(TDVParaOptions Options)
    {
        TParaInfo& para = Sheet.ParaStyles().Add();
        para.Options = Options;
        return Sheet.ParaStyles().Count() - 1;
    }
    // A text style of 300 points (a line of it is 481 pixels tall, more than a page) drawn at a
    // fifth of its width, so that a character and a note number beside it fit on a line; its number.
    int AddTallNarrowStyle()
    {
        TFontInfo& font = Sheet.TextStyles().Add();
        font.Assign(Sheet.TextStyles()[0]);
        font.Size = 300;
        font.CharScale = 20;
        return Sheet.TextStyles().Count() - 1;
    }
    // A picture of the given size in pixels, cut over pages in slices of at least MinHeightOnPage.
    TDVGraphicItemInfo* AddPicture(int Width, int Height, int MinHeightOnPage = 0, QColor Color = Qt::blue)
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Color);
        View->AddPictureExTag("picture", std::make_unique<TDVBitmapGraphic>(image), 0, dvvaBaseline, 0);
        auto* item = static_cast<TDVGraphicItemInfo*>(View->DVData()->GetItem(View->ItemCount() - 1));
        item->FMinHeightOnPage = MinHeightOnPage;
        return item;
    }
    // A note continuing the last paragraph, its document holding a note reference and Lines lines of
    // text; the note. Its number and the reference take text style StyleNo.
    template <typename TNote> TNote* AddNote(int Lines, int StyleNo = 0)
    {
        TDocViewDVData* data = View->DVData();
        auto made = std::make_unique<TNote>(data, StyleNo, 1, false);
        made->ParaNo = data->ItemCount() == 0 ? 0 : -1;
        TNote* note = made.get();
        View->AddItem(QString(), std::move(made));
        TDVNoteData& document = *note->Document();
        document.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&document, StyleNo));
        for (int i = 0; i < Lines; ++i)
            document.AddNL(QStringLiteral("note %1").arg(i), 0, i == 0 ? -1 : 0);
        return note;
    }
    int Format()
    {
        Print->AssignSource(View.get());
        return Print->FormatPages();
    }
    // Where each page begins: "item.offset", one per page.
    std::string PageStarts()
    {
        std::string starts;
        for (int p = 1; p <= Print->MainPagesCount(); ++p) {
            int itemNo = -1, offs = 0;
            Print->GetFirstItemOnPage(p, itemNo, offs);
            starts += (p > 1 ? " " : "") + std::to_string(itemNo) + "." + std::to_string(offs);
        }
        return starts;
    }
    const TDVPageInfo& Page(int PageNo) { return Print->MainData()->Pages->Items(PageNo - 1); }
    // Every page of the job drawn as the printer prints it (Preview off).
    std::vector<QImage> PrintAll()
    {
        Device->Pages.clear();
        Print->Print(QStringLiteral("test"), 1, false);
        return Device->Pages;
    }

    TDVStyle Sheet;
    std::shared_ptr<TFixedTextBackend> Backend = std::make_shared<TFixedTextBackend>();
    TRecordingPrintDevice* Device = nullptr;
    std::unique_ptr<TPrinter> FormerPrinter;
    std::unique_ptr<TDocView> View;
    std::unique_ptr<TDVPrint> Print;
};
