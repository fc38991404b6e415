// Fuzzes pagination: a document of paragraphs with keep rules, page breaks, pictures taller than a
// page, footnotes and endnotes, laid out on a recording printer of any geometry the input picks.
// Checked: the run ends; pages start in draw item order and a page that continues an item does so
// with its next part; the page count stays within what the draw items and their parts allow; every
// page (and pages 0 and count + 1) can be drawn, and the layout's parts agree with the pages.
// The first bytes choose the resolution, paper, unprintable edges, margins and the viewer's margins;
// then each record of the rest adds one piece of the document.
#include "fuzz/fuzz_input.h"

#include "platform/canvas.h"
#include "platform/print_devices.h"
#include "platform/printer.h"
#include "platform/text/fixed_text_backend.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/print/printable_doc_view.h"
#include "richtext/interchange/print/printable_notes.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QApplication>
#include <QImage>

namespace {

std::shared_ptr<TFixedTextBackend> Backend()
{
    static auto backend = std::make_shared<TFixedTextBackend>();
    return backend;
}

// Paragraph styles 0 .. 3: none, keep lines together, keep with next, both; 4: spaced out.
void MakeSheet(TDVStyle& Sheet)
{
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
        Sheet.TextStyles()[i].Size = 6;
    while (Sheet.ParaStyles().Count() < 5)
        Sheet.ParaStyles().Add();
    Sheet.ParaStyles()[1].Options = {dvpaoKeepLinesTogether};
    Sheet.ParaStyles()[2].Options = {dvpaoKeepWithNext};
    Sheet.ParaStyles()[3].Options = {dvpaoKeepLinesTogether, dvpaoKeepWithNext};
    Sheet.ParaStyles()[4].SpaceBefore = 7;
    Sheet.ParaStyles()[4].SpaceAfter = 11;
}

template <typename TNote> void AddNote(TDocView& View, TFuzzInput& In)
{
    TDocViewDVData* data = View.DVData();
    auto note = std::make_unique<TNote>(data, 0, 1, false);
    note->ParaNo = data->ItemCount() == 0 ? 0 : -1;
    TNote* added = note.get();
    View.AddItem(QString(), std::move(note));
    data->AddSeqInList(data->ItemCount() - 1);
    TDVNoteData& document = *added->Document();
    document.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&document));
    const int lines = In.Byte() % 60;
    for (int i = 0; i < lines; ++i)
        document.AddNL(QStringLiteral("note line"), 0, i == 0 ? -1 : int(In.Byte() % 5));
}

void BuildDocument(TDocView& View, TFuzzInput& In)
{
    for (int records = 0; !In.Empty() && records < 300; ++records) {
        const std::uint8_t kind = In.Byte();
        const int para = In.Byte() % 5;
        switch (kind % 6) {
        case 0:
        case 1: {
            // A paragraph of up to 255 words.
            const int words = In.Byte();
            QString text;
            for (int i = 0; i < words; ++i)
                text += QStringLiteral("word ");
            View.AddNL(text.isEmpty() ? QStringLiteral("x") : text, 0, para);
            break;
        }
        case 2: {
            // A picture of any height, cut over pages in slices or placed whole.
            const int width = 1 + In.Byte();
            const int height = 1 + (In.Byte() << 4 | In.Byte() >> 4);
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            View.AddPictureExTag("picture", std::make_unique<TDVBitmapGraphic>(image), para, dvvaBaseline, 0);
            auto* item = static_cast<TDVGraphicItemInfo*>(View.DVData()->GetItem(View.ItemCount() - 1));
            item->FMinHeightOnPage = In.Byte() % 64;
            break;
        }
        case 3:
            if (View.ItemCount() > 0)
                View.DVData()->GetItem(View.ItemCount() - 1)->SetPageBreakBefore(true);
            break;
        case 4: AddNote<TDVFootnoteItemInfo>(View, In); break;
        case 5: AddNote<TDVEndnoteItemInfo>(View, In); break;
        }
    }
}

void CheckPages(TDVPrint& Print)
{
    TCustomMainPtblDVData& main = *Print.MainData();
    const TDVDrawLines& items = main.DrawItems();
    const int pages = main.PageCount();
    int parts = 0;
    for (int i = 0; i < items.Count(); ++i)
        if (auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(items[i]))
            parts += multi->PartsList.Count();
    FuzzCheck(pages <= items.Count() + parts + 1, "the page count stays within the draw items and their parts");
    FuzzCheck(pages == 0 || main.Pages->Items(0).StartDrawItemNo == 0, "the first page starts at the first draw item");
    for (int p = 1; p < pages; ++p) {
        const TDVPageInfo& before = main.Pages->Items(p - 1);
        const TDVPageInfo& page = main.Pages->Items(p);
        FuzzCheck(page.StartDrawItemNo >= 0 && page.StartDrawItemNo < items.Count(), "pages start at a draw item");
        FuzzCheck(page.StartDrawItemNo >= before.StartDrawItemNo, "pages start in draw item order");
        // The first page stays empty when the document begins low on it and its first block does
        // not fit there; any other page that starts where the one before it did continues an item.
        const bool emptyFirstPage = p == 1 && Print.StartAt > 0 && before.DocumentHeight <= 0;
        if (page.StartDrawItemNo == before.StartDrawItemNo && !emptyFirstPage)
            FuzzCheck(page.StartPart == before.StartPart + 1 && page.StartPart >= 2,
                "a page that continues an item shows its next part");
        if (page.StartPart >= 1) {
            auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(items[page.StartDrawItemNo]);
            FuzzCheck(multi && page.StartPart <= multi->PartsList.Count(), "a continued page shows a part there is");
        }
    }
    FuzzCheck(Print.PagesCount() >= pages, "endnote pages only add to the count");
    QImage image(40, 60, QImage::Format_RGB32);
    for (int p = 0; p <= Print.PagesCount() + 1; ++p)
        Print.MakeScaledPreview(p, image);
}

} // namespace

// The font configuration library that fonts load keeps allocations for the whole process, which
// leak checking at its end would report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    DVSetPixelsPerInchOverride(96);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    auto device = std::make_unique<TRecordingPrintDevice>(24 + in.Byte() % 160);
    device->KeepPages = false;
    device->Unprintable = QMargins(in.Byte() % 64, in.Byte() % 64, in.Byte() % 64, in.Byte() % 64);
    TRecordingPrintDevice& recorder = *device;
    std::unique_ptr<TPrinter> former = SetPrinter(std::make_unique<TPrinter>(std::move(device)));
    Printer().SetTextBackend(Backend());
    const double width = 20 + in.Byte() % 200, height = 20 + in.Byte() % 300;
    Printer().SetPageSize(QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    TDVStyle sheet;
    MakeSheet(sheet);
    {
        TDocView view;
        view.SetTextBackend(Backend());
        view.SetStyle(&sheet);
        view.LeftMargin = in.Byte() % 40;
        view.RightMargin = in.Byte() % 40;
        view.TopMargin = in.Byte() % 40;
        view.BottomMargin = in.Byte() % 40;
        TDVPrint print;
        print.SetLeftMarginMM(in.Byte() % 120);
        print.SetRightMarginMM(in.Byte() % 120);
        print.SetTopMarginMM(in.Byte() % 160);
        print.SetBottomMarginMM(in.Byte() % 160);
        print.SetMirrorMargins(in.Bool());
        print.FixMarginsMode = in.Bool() ? dvfmmIgnore : dvfmmAutoCorrect;
        print.StartAt = in.Byte() % 128;
        sheet.FootnotePageReset = in.Bool();
        BuildDocument(view, in);
        print.AssignSource(&view);
        const int pages = print.FormatPages();
        FuzzCheck(pages == print.PagesCount(), "FormatPages answers the page count");
        CheckPages(print);
        if (pages > 0 && pages < 40)
            print.PrintPages(1, pages, QStringLiteral("fuzz"), 1, false);
        FuzzCheck(!Printer().Printing(), "every job ends");
        FuzzCheck(recorder.Log.empty() || recorder.Log.back() == QStringLiteral("end"), "a job sent is finished");
    }
    SetPrinter(std::move(former));
    return 0;
}
