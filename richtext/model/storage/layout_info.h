// The layout block of a DVF stream: margins, text widths and direction of a view, and whether the stored piece starts or ends inside a paragraph.
#pragma once

#include "richtext/model/styles/style_types.h"

#include <QByteArray>
#include <QIODevice>

class TDVLayoutInfo
{
public:
    // Set once a block was read into the record.
    bool Loaded = false;
    int LeftMargin = 0;
    int RightMargin = 0;
    int TopMargin = 0;
    int BottomMargin = 0;
    int MinTextWidth = 0;
    int MaxTextWidth = 0;
    TDVBiDiMode BiDiMode = dvbdUnspecified;
    // Flags stored as 0 or 1: the stored piece ends, or starts, inside a paragraph.
    int LastParaAborted = 0;
    int FirstParaAborted = 0;
    // The list of the marker of a first paragraph that started on an earlier page (-1: none).
    int FirstMarkerListNo = -1;
    int FirstMarkerLevel = 0;

    // The block: kind 0 (the whole layout) or kind 1 (OnlyPageInfo: the paragraph fields only),
    // preceded by its length when IncludeSize.
    void SaveToStream(QIODevice& Stream, bool IncludeSize, bool OnlyPageInfo) const;
    QByteArray Bytes(bool OnlyPageInfo) const;
    // Reads a block from the stream's position (with its length first when IncludeSize). A block
    // that is shorter than its fields, or whose sizes do not fit the data, raises EDocViewError
    // "Invalid DVF format".
    void LoadFromStream(QIODevice& Stream, bool IncludeSize);
    // The block as one line of hexadecimal digits and CR LF.
    void SaveTextToStream(QIODevice& Stream, bool OnlyPageInfo) const;
    // From the hexadecimal line, or from the raw bytes of a binary block; raise like
    // LoadFromStream.
    void LoadText(const QByteArray& s);
    void LoadBinary(const QByteArray& s);
};
