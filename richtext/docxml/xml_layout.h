// The layout attributes of a "document" element: a viewer's or editor's background, margins, text widths and options, read into a record and written from the control.
#pragma once

#include "richtext/edit/control/editor_types.h"
#include "richtext/model/document/document_types.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/styles/style_types.h"
#include "richtext/view/control/doc_view_types.h"
#include "richtext/view/format/formatted_data.h"

#include <memory>

class TCustomDocView;
class TDVXMLInvalidPictures;
class TXMLTag;

// The control's settings that the attributes stand for, taken from it, changed by reading and
// given back when the whole document was read.
class TDVXMLLayout
{
public:
    TDVXMLLayout();
    TDVXMLLayout(TDVXMLLayout&&) noexcept;
    ~TDVXMLLayout();

    static TDVXMLLayout From(const TCustomDocView& Control);
    void ApplyTo(TCustomDocView& Control) const;

    TBackgroundStyle BackgroundStyle = bsNoBitmap;
    TColor Color = clNone;
    // A background picture read (none: the control's stays).
    std::unique_ptr<TDVGraphic> BackgroundBitmap;
    bool HScrollVisible = true;
    bool VScrollVisible = true;
    int VSmallStep = 0;
    int MaxTextWidth = 0;
    int MinTextWidth = 0;
    int LeftMargin = 0;
    int RightMargin = 0;
    int TopMargin = 0;
    int BottomMargin = 0;
    TDVOptions Options;
    TCPEventKind CPEventKind = cpeNone;
    TDVBiDiMode BiDiMode = dvbdUnspecified;
    TDVRTFOptions RTFOptions;
    TDVFOptions DVFOptions;
    // Viewers only.
    TDVTabNavigationType TabNavigation = dvtnTab;
    // Editors only.
    bool IsEditor = false;
    TDVEditorOptions EditorOptions;
};

// Every attribute present changes its value in Layout; a bad colour raises EConvertError, a picture
// file that cannot be opened EStreamError; a picture that cannot be decoded is the invalid picture
// of Pictures.
void XMLReadLayout(const TXMLTag& Document, TDVXMLLayout& Layout, TDVXMLInvalidPictures& Pictures);
// All the attributes of the control; the background picture as hexadecimal data, or with
// SaveImgToFiles in the file "backimg.bmp" beside the document.
void XMLWriteLayout(TXMLTag& Document, const TCustomDocView& Control, bool SaveImgToFiles);
