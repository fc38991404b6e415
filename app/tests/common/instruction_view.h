// The text box of the instruction windows: a read-only viewer showing an RTF file with its formatting.
#pragma once

#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/control/custom_doc_view.h"

#include <QString>

class TInstructionView : public TDocView
{
public:
    // An empty box with a style sheet of its own: the RTF import adds the text and paragraph
    // styles and lists the file needs; the default text style is Unicode and Cyrillic.
    explicit TInstructionView(QWidget* parent = nullptr);

    // Shows the RTF file FileName. A missing file, or one that cannot be read to its end, leaves
    // the box empty (a half-read text could stop in the middle of what the testee is to do).
    // True when the file was shown.
    bool LoadInstruction(const QString& FileName);

private:
    TDVStyle FInstructionStyle;
};
