// Image lists that readers make of the pictures a document stores: one for each set of pictures, shared and kept for the program's life.
#pragma once

#include <QImage>
#include <QList>

class TImageList;

// An image list of the first image's size holding the images, with the tag Tag; with MaskCorner an
// opaque image loses the colour of its top-left pixel. Image lists that reading makes live as long
// as the program, since documents, their undo lists and style sheets may all refer to them; equal
// ones are shared.
TImageList* DVSharedImageList(const QList<QImage>& Images, bool MaskCorner, int Tag = 0);
