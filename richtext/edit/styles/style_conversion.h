// The handler through which an editor command answers the new style for every style that applying styles meets.
#pragma once

#include <functional>

class TCustomDocViewEdit;

// StyleNo: the style met (a text style, or a paragraph style when ToWholeParagraphs comes from
// applying a paragraph style); ParaStyleNo: the paragraph style of the item; UserData: the
// command's argument; AppliedToText: the style belongs to text being converted (false for the
// current style of typing and for paragraph styles). NewStyleNo arrives as StyleNo. The edit
// document keeps the handler of the command in progress (TDVEditDVData::FCurStyleConversion).
using TDVStyleConversionEvent_ = std::function<void(TCustomDocViewEdit* Sender, int StyleNo, int ParaStyleNo,
    int UserData, bool AppliedToText, int& NewStyleNo, bool ToWholeParagraphs)>;
