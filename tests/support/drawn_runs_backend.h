// The fixed text backend that also keeps the text of every run it draws, for tests that read what a view or a printed page shows.
#pragma once

#include "platform/text/fixed_text_backend.h"

#include <QStringList>

class TDrawnRunsBackend : public TFixedTextBackend
{
public:
    mutable QStringList Runs;

    void DrawLayout(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft,
        const TTextRunLayout& run) const override
    {
        Runs << run.Text;
        TFixedTextBackend::DrawLayout(painter, font, color, topLeft, run);
    }
};
