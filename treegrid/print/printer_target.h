// The print target of a real printer (or of its PDF output).
#pragma once

#include "treegrid/print/print_target.h"

#include <QPainter>
#include <QPrinter>

#include <memory>

class TPdfFileJob;

// Prints through the caller's QPrinter to its print queue. When its output is a PDF file, each
// document is written by a PDF writer of its own with the printer's settings and put in place
// only when it ends whole: a file the system does not take fails the print with an EPrinterError
// (naming the file and why), leaves the file it was to replace as it was, and the next document
// starts afresh.
class TPrinterTarget : public ILTPrintTarget
{
public:
    explicit TPrinterTarget(QPrinter& printer);
    ~TPrinterTarget() override;
    void BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    QSize PageSize() const override;
    int TextHeight(const QString& text, const TFont& font) override;
    void StretchDraw(const QRect& target, const QImage& image) override;

private:
    // Drops the document to a file and raises the failure of its file (of the printer when the
    // file gave no reason).
    [[noreturn]] void FailPdfJob(const char* message);

    QPrinter& FPrinter;
    // The writer and the file of a document to a PDF file; it goes after the painter on it.
    std::unique_ptr<TPdfFileJob> FPdfJob;
    std::unique_ptr<QPainter> FPainter;
};
