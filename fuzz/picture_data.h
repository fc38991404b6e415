// What the picture-data fuzz targets share: a picture record read the way the DVF reader reads it.
#pragma once

#include "fuzz/fuzz_input.h"

#include "richtext/model/document/root_data.h"
#include "richtext/model/items/picture_items.h"

// The stored class names a picture record may carry, an unknown one last.
inline QByteArray FuzzPictureClass(std::uint8_t choice)
{
    static const char* const names[] = {"TBitmap", "TJPEGImage", "TIcon", "TMetafile", "TPicture"};
    return names[choice % 5];
}

// Reads a three-line picture record (name, class, data) with ReadType 0 (hex text) or 2 (raw
// bytes): a known class always ends with a picture, the invalid picture for bad data, and the
// only warnings are the ones for an unknown class and an invalid picture.
inline void FuzzReadPictureRecord(const QByteArray& className, const QByteArray& data, int readType)
{
    TDVRootData root;
    TDVGraphicItemInfo item(&root);
    TDVRawByteString name;
    TDVFReadMode mode = rmText;
    TDVFReadState state = rstHeader;
    bool assStyleNameUsed = false;
    const QByteArray lines[] = {"picture", className, data};
    for (int lineNo = 0; lineNo < 3; ++lineNo)
        item.ReadDVFLine(lines[lineNo], &root, readType, lineNo, 3, name, mode, state, false, assStyleNameUsed);
    const bool known = className != "TPicture";
    FuzzCheck(!known || item.Image, "a picture record of a known class ends with a picture");
    FuzzCheck(known || !item.Image, "a picture record of an unknown class has no picture");
    const TDVFWarnings allowed = TDVFWarnings{dvfwInvalidPicture, dvfwUnknownPicFmt};
    FuzzCheck((root.GetDVFWarnings() - allowed).Empty(), "a picture record warns only of its picture");
    FuzzCheck(known == !root.GetDVFWarnings().Contains(dvfwUnknownPicFmt), "an unknown class is reported");
    if (item.Image && !root.GetDVFWarnings().Contains(dvfwInvalidPicture))
        FuzzCheck(item.Image->ClassName() == QString::fromLatin1(className), "a good picture keeps its class");
}
