// The small pictures of the preview and page-setup windows, drawn in code.
#pragma once

#include <QIcon>
#include <QImage>

enum TDVAPicture {
    dvapFirst,
    dvapPrior,
    dvapNext,
    dvapLast,
    dvapPageWidth,
    dvapFullPage,
    dvapPrint,
    dvapPageSetup,
    dvapPortrait,
    dvapLandscape,
    dvapAlignLeft,
    dvapAlignCenter,
    dvapAlignRight,
};

// The picture in a square of Size pixels on a transparent ground.
QImage DVAPicture(TDVAPicture Picture, int Size);
QIcon DVAIcon(TDVAPicture Picture);
