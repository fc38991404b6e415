// Where a tree prints: a document of pages of a device size, with the font measure that gives the scale.
#pragma once

#include "platform/font.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class ILTPrintTarget
{
public:
    virtual ~ILTPrintTarget() = default;
    virtual void BeginDoc() = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    // The printable page in device pixels.
    virtual QSize PageSize() const = 0;
    // The height of Text in Font on the device (0 when it cannot be measured).
    virtual int TextHeight(const QString& text, const TFont& font) = 0;
    // Draws Image stretched onto Target of the current page.
    virtual void StretchDraw(const QRect& target, const QImage& image) = 0;
};
