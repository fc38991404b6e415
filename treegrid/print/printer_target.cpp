#include "treegrid/print/printer_target.h"

#include <QFontMetrics>

#include <stdexcept>

void TPrinterTarget::BeginDoc()
{
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(&FPrinter)) {
        FPainter.reset();
        throw std::runtime_error("The printer cannot start a document.");
    }
}

void TPrinterTarget::NewPage()
{
    if (FPainter && !FPrinter.newPage())
        throw std::runtime_error("The printer cannot start a new page.");
}

void TPrinterTarget::EndDoc()
{
    if (FPainter)
        FPainter->end();
    FPainter.reset();
}

QSize TPrinterTarget::PageSize() const
{
    return FPrinter.pageLayout().paintRectPixels(FPrinter.resolution()).size();
}

int TPrinterTarget::TextHeight(const QString& text, const TFont& font)
{
    // The font's size in points, so that it grows with the printer's resolution.
    QFont qfont = font.ToQFont();
    qfont.setPointSizeF(std::abs(font.Height()) * 72.0 / font.PixelsPerInch());
    return QFontMetrics(qfont, &FPrinter).boundingRect(text).height();
}

void TPrinterTarget::StretchDraw(const QRect& target, const QImage& image)
{
    if (FPainter)
        FPainter->drawImage(target, image);
}
