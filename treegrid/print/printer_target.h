// The print target of a real printer (or of its PDF output).
#pragma once

#include "treegrid/print/print_target.h"

#include <QPainter>
#include <QPrinter>

#include <memory>

class TPrinterTarget : public ILTPrintTarget
{
public:
    explicit TPrinterTarget(QPrinter& printer) : FPrinter(printer) {}
    void BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    QSize PageSize() const override;
    int TextHeight(const QString& text, const TFont& font) override;
    void StretchDraw(const QRect& target, const QImage& image) override;

private:
    QPrinter& FPrinter;
    std::unique_ptr<QPainter> FPainter;
};
