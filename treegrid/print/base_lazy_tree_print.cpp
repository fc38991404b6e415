// Printing a tree: its whole extent painted into one picture, cut into pages, each stretched over a page.
#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/print/print_target.h"

#include <QPainter>

#include <cmath>

void TBaseLazyTree::Print(ILTPrintTarget* printer, bool printHeader)
{
    if (!printer)
        return;
    BeginUpdate();
    auto endUpdate = OnScopeExit([&] { Guarded("Closing an update bracket", [&] { EndUpdate(); }); });
    TLTHeader* header = Header();
    const bool withHeader = printHeader && header->Options().Contains(hoVisible);
    const int headerHeight = withHeader ? header->Height() : 0;
    const QRect treeRect = GetTreeRect();
    QImage image(treeRect.width(), treeRect.height() + headerHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        const TColor oldColor = Color();
        SetColor(clWhite);
        auto restoreColor = OnScopeExit([&] { SetColor(oldColor); });
        TCanvas canvas(&image);
        if (withHeader)
            header->Columns().PaintHeader(canvas, QRect(0, 0, image.width(), headerHeight), 0);
        PaintTree(canvas, QRect(0, 0, image.width(), image.height()), QPoint(0, headerHeight), {poGridLines});
    }

    printer->BeginDoc();
    // Only after a failure is the document closed quietly: its own end raises, so that a printer that
    // could not finish its output tells the caller.
    auto endDoc = OnScopeFail([&] { Guarded("Ending the print document", [&] { printer->EndDoc(); }); });
    // The scale from screen to printer pixels, measured on the tree's font; 1 when a measure is missing.
    const int screenHeight = MeasureCanvas().TextHeight(QStringLiteral("Tj"));
    const int printerHeight = printer->TextHeight(QStringLiteral("Tj"), MeasureCanvas().Font);
    const double scale = screenHeight > 0 && printerHeight > 0 ? double(printerHeight) / screenHeight : 1.0;
    const QSize page = printer->PageSize();
    const int pageWidth = std::max(1, static_cast<int>(std::nearbyint(page.width() / scale)));
    const int pageHeight = std::max(1, static_cast<int>(std::nearbyint(page.height() / scale)));
    // Only pages that hold part of the picture: an exact multiple of the page size gives no empty page.
    const int columns = std::max(1, (image.width() + pageWidth - 1) / pageWidth);
    const int rows = std::max(1, (image.height() + pageHeight - 1) / pageHeight);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            QImage part(pageWidth, pageHeight, QImage::Format_ARGB32);
            part.fill(Qt::white);
            {
                QPainter painter(&part);
                painter.drawImage(QPoint(0, 0), image, QRect(c * pageWidth, r * pageHeight, pageWidth, pageHeight));
            }
            printer->StretchDraw(QRect(0, 0, page.width(), page.height() - 1), part);
            if (c + 1 < columns || r + 1 < rows)
                printer->NewPage();
        }
    }
    endDoc.Dismiss();
    printer->EndDoc();
}
