// Shared set-up of the tests that print to real PDF files: the PDF print device as the printer on a given paper, a viewer of Qt's text at 96 pixels per inch whose styles use DejaVu Sans, a print component, and printing the viewer's document into a named file (kept in PELMAR_SCREENSHOTS when it names a folder).
#pragma once

#include "support/temp_dir.h"

#include "platform/print_devices.h"
#include "platform/printer.h"
#include "platform/text/qt_text_backend.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/control/custom_doc_view.h"

#include <gtest/gtest.h>

#include <memory>

class PdfPrintTest : public ::testing::Test
{
protected:
    explicit PdfPrintTest(QPageSize::PageSizeId Paper)
    {
        const QString keep = qEnvironmentVariable("PELMAR_SCREENSHOTS");
        Folder = keep.isEmpty() ? Tmp.Path() : keep;
        DVSetPixelsPerInchOverride(96);
        auto device = std::make_unique<TQtPrintDevice>(PdfPrinterName);
        Pdf = device.get();
        Former = SetPrinter(std::make_unique<TPrinter>(std::move(device)));
        Printer().SetPageSize(QPageSize(Paper));
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
            Sheet.TextStyles()[i].FontName = QStringLiteral("DejaVu Sans");
        View = std::make_unique<TDocView>();
        View->SetTextBackend(std::make_shared<TQtTextBackend>(false));
        View->SetStyle(&Sheet);
        Print = std::make_unique<TDVPrint>();
    }
    ~PdfPrintTest() override
    {
        Print.reset();
        View.reset();
        SetPrinter(std::move(Former));
        DVSetPixelsPerInchOverride(0);
    }
    QString File(const QString& Name) const { return Folder + u'/' + Name + QStringLiteral(".pdf"); }
    // Formats the viewer's document and prints it into Name.pdf; the number of pages.
    int PrintTo(const QString& Name)
    {
        Pdf->SetOutputFileName(File(Name));
        Print->AssignSource(View.get());
        const int pages = Print->FormatPages();
        Print->Print(Name, 1, false);
        return pages;
    }

    TTempDir Tmp;
    QString Folder;
    TQtPrintDevice* Pdf = nullptr;
    std::unique_ptr<TPrinter> Former;
    TDVStyle Sheet;
    std::unique_ptr<TDocView> View;
    std::unique_ptr<TDVPrint> Print;
};
