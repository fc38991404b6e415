// The text box of the instruction windows: a read-only viewer showing an RTF file with its formatting, and saying why a file it could not read stays unshown.
#pragma once

#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/control/custom_doc_view.h"

#include <QString>

class QShowEvent;

class TInstructionView : public TDocView
{
public:
    // An empty box with a style sheet of its own: the RTF import adds the text and paragraph
    // styles and lists the file needs; the default text style is Unicode and Cyrillic.
    explicit TInstructionView(QWidget* parent = nullptr);

    // Shows the RTF file FileName. A file that ends before its closing braces shows what was read;
    // a missing file, one that cannot be read, one that is no RTF and one the import refuses leave
    // the box empty. True when the file was shown; the import's result stays in
    // RTFReadProperties()->ErrorCode.
    bool LoadInstruction(const QString& FileName);
    // Why the file last loaded is not shown, in Russian, naming the file: empty when it was shown
    // and when there is no such file (the box then stays empty without a word). Told in a message
    // box once the box is shown.
    const QString& Problem() const { return FProblem; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDVStyle FInstructionStyle;
    QString FProblem;
    bool FProblemTold = false;
};
