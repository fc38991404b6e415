// Program-wide resources of the tree control: check and utility image lists, drawn bitmaps and cursors.
#pragma once

#include "platform/cursors.h"
#include "platform/image_list.h"

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>

// Cursors of the header: resizing a row's height and a column's width.
constexpr TCursor crVertSplitCursor = 62;
constexpr TCursor crHeaderSplitCursor = 63;

struct TTreeResources
{
    TImageList LightCheckImages;
    TImageList DarkCheckImages;
    TImageList LightTickImages;
    TImageList DarkTickImages;
    TImageList FlatImages;
    TImageList XPImages;
    TImageList UtilityImages;
    TImageList SystemCheckImages;
    TImageList SystemFlatCheckImages;
    // The panning cursors made so far, by name.
    QHash<QString, QCursor> PanningCursors;
};

// Sets everything up once (the first tree does it); later calls do nothing.
void InitializeTreeResources();
void FinalizeTreeResources();
bool TreeResourcesInitialized();
// The resources, set up on first use.
TTreeResources& TreeResources();

// The program's drawn bitmaps by name: "LT_CHECK_LIGHT", "LT_CHECK_DARK", "LT_TICK_LIGHT",
// "LT_TICK_DARK", "LT_FLAT", "LT_XP" (25 images of 16 x 16 in a row), "LT_UTILITIES" (9 images),
// "LT_XPBUTTONPLUS" and "LT_XPBUTTONMINUS" (9 x 9). A null image for other names.
QImage TreeBitmapResource(const QString& name);
// Fills a list from a strip of square images; the top-left pixel's colour is transparent. With
// MapColours white, silver and grey become the window, button-face and button-shadow colours.
void LoadImageStrip(TImageList& imageList, const QString& resourceName, bool mapColours);
void LoadImageStrip(TImageList& imageList, const QImage& strip, bool mapColours);
// Check boxes and radio buttons drawn by the style, in the 25-image layout of the check lists.
void BuildSystemCheckImages(TImageList& imageList, bool flat);
// The pictures of wheel panning, by name. "LT_MOVEALL", "LT_MOVEEW" and "LT_MOVENS" mark its centre (32 x 32, a round
// plate with arrows for the directions the rows can move in, transparent around it). The cursors, those three and
// "LT_MOVEN", "LT_MOVES", "LT_MOVEE", "LT_MOVEW", "LT_MOVENE", "LT_MOVENW", "LT_MOVESE" and "LT_MOVESW", point from
// their hot spot in the middle where panning goes; one name gives one cursor, made on first use.
QPixmap PanningImageResource(const QString& name);
QCursor PanningCursorResource(const QString& name);
