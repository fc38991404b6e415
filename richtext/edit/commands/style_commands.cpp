// The editor's style, template, list and selection commands: each asks whether the change may begin, sets the conversion the document answers new styles with, and hands the work to the document.
#include "richtext/edit/control/custom_doc_view_edit.h"

#include "richtext/edit/commands/command_support.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/styles/style_templates.h"

namespace {

// Clears the document's conversion on every way out of a command.
class TConversionScope
{
public:
    // The document must outlive the scope, which keeps only a reference to it.
    TConversionScope(TDVEditDVData& Data, decltype(TDVEditDVData::FCurStyleConversion) Conversion) : FData(Data)
    {
        FData.FCurStyleConversion = std::move(Conversion);
    }
    // The conversion is cleared, not put back to an earlier one, so two scopes on one document
    // must follow each other and never nest: the inner one would leave the outer without its
    // conversion.
    ~TConversionScope() { FData.FCurStyleConversion = nullptr; }
    // A copy would clear the conversion when it died, while the first scope was still in use.
    TConversionScope(const TConversionScope&) = delete;
    TConversionScope& operator=(const TConversionScope&) = delete;

private:
    TDVEditDVData& FData;
};

// The paragraph style a template makes of ParaStyleNo: an equal existing style, or a new one.
int ParaStyleOfTemplate(TDVStyle& Style, int ParaStyleNo, int TemplateNo)
{
    // A protected style is answered with its own number, so its paragraphs keep it.
    if (Style.ParaStyles()[ParaStyleNo].Options.Contains(dvpaoStyleProtect))
        return ParaStyleNo;
    // The template works on a copy; the style in the sheet may be used by other paragraphs and
    // must not change.
    TParaInfo scratch;
    scratch.Assign(Style.ParaStyles()[ParaStyleNo]);
    // A number outside the list, such as -1, means no template: the template formatting is cleared
    // instead of applied.
    if (TemplateNo < 0 || TemplateNo >= Style.StyleTemplates().Count())
        Style.StyleTemplates().ClearParaFormat(scratch);
    else
        Style.StyleTemplates()[TemplateNo].ApplyToParaStyle(scratch, true);
    // Looking for an equal style first keeps repeated use of a template from filling the sheet
    // with duplicates.
    const int found = Style.ParaStyles().FindSuchStyle(ParaStyleNo, scratch, DVAllParaInfoProperties);
    if (found >= 0)
        return found;
    TParaInfo& added = Style.ParaStyles().Add();
    added.Assign(scratch);
    // Set after Assign, so the new style is not standard whatever was copied from the old one.
    added.SetStandard(false);
    // The new style is the last one: with five styles numbered 0 to 4 and no match, the result is
    // 5.
    return Style.ParaStyles().Count() - 1;
}

// The text style a template makes of StyleNo in paragraph style ParaStyleNo.
int TextStyleOfTemplate(TDVStyle& Style, int StyleNo, int ParaStyleNo, int TemplateNo, bool ToWholeParagraphs)
{
    if (Style.TextStyles()[StyleNo].Protection.Contains(dvprStyleProtect))
        return StyleNo;
    TFontInfo scratch;
    scratch.Assign(Style.TextStyles()[StyleNo]);
    // The paragraph style gives the template its context. A number out of range becomes null and
    // is passed on as such, not used as an index.
    const TParaInfo* para = ParaStyleNo >= 0 && ParaStyleNo < Style.ParaStyles().Count()
        ? &Style.ParaStyles()[ParaStyleNo]
        : nullptr;
    if (TemplateNo < 0 || TemplateNo >= Style.StyleTemplates().Count())
        Style.StyleTemplates().ClearTextFormat(scratch, para);
    else
        Style.StyleTemplates()[TemplateNo].ApplyToTextStyle(scratch, para, !ToWholeParagraphs);
    // As with paragraph styles, an equal style is reused and only a truly new combination is added
    // at the end of the sheet.
    const int found = Style.TextStyles().FindSuchStyle(StyleNo, scratch, DVAllFontInfoProperties);
    if (found >= 0)
        return found;
    TFontInfo& added = Style.TextStyles().Add();
    added.Assign(scratch);
    added.SetStandard(false);
    return Style.TextStyles().Count() - 1;
}

} // namespace

void TCustomDocViewEdit::ApplyParaStyle(int ParaStyleNo)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->ApplyParaStyle(ParaStyleNo);
        return;
    }
    if (!BeforeChange(false))
        return;
    TDVEditDVData* data = EditDVData();
    data->BeginUndoSequence(dvutPara, true);
    // The style number is passed as it is, so this command needs no conversion scope.
    data->ApplyParaStyle(ParaStyleNo, dvscParaStyle);
    data->EndUndoSequence();
}

void TCustomDocViewEdit::ApplyTextStyle(int TextStyleNo)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->ApplyTextStyle(TextStyleNo);
        return;
    }
    if (!BeforeChange(false))
        return;
    TDVEditDVData* data = EditDVData();
    // The chosen style travels as UserData and comes back here for each style the document asks
    // about. With style 3 chosen, a fragment of an unprotected style gets 3; for protected text
    // the lambda returns without writing, so NewStyleNo stays as the document set it. Protection
    // counts only for text, not when AppliedToText is false.
    TConversionScope scope(*data, [data](TCustomDocViewEdit*, int StyleNo, int, int UserData, bool AppliedToText,
                                      int& NewStyleNo, bool) {
        const TDVStyle& style = *data->GetDVStyle();
        if (AppliedToText && StyleNo >= 0 && StyleNo < style.TextStyles().Count()
            && style.TextStyles()[StyleNo].Protection.Contains(dvprStyleProtect))
            return;
        NewStyleNo = UserData;
    });
    data->ApplyStyleConversion_(TextStyleNo, dvscTextStyle, false);
}

void TCustomDocViewEdit::ApplyStyleConversion(int UserData)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->ApplyStyleConversion(UserData);
        return;
    }
    TDVEditDVData* data = EditDVData();
    // Without a handler there is nothing to convert with. Permission is asked only when a
    // selection exists; with a bare caret the command goes on without it.
    if (!OnStyleConversion || (data->SelectionExists(true, false) && !BeforeChange(false)))
        return;
    // The lambda's UserData is the value the document hands back, which hides the method's
    // parameter of the same name. The handler replies through NewStyleNo.
    TConversionScope scope(*data, [this](TCustomDocViewEdit*, int StyleNo, int, int UserData, bool AppliedToText,
                                      int& NewStyleNo, bool) {
        OnStyleConversion(this, StyleNo, UserData, AppliedToText, NewStyleNo);
    });
    data->ApplyStyleConversion_(UserData, dvscTextStyleConversion, false);
}

void TCustomDocViewEdit::ApplyParaStyleConversion(int UserData)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->ApplyParaStyleConversion(UserData);
        return;
    }
    // Here permission is asked with or without a selection, unlike in ApplyStyleConversion.
    if (!OnParaStyleConversion || !BeforeChange(false))
        return;
    TDVEditDVData* data = EditDVData();
    TConversionScope scope(*data, [this](TCustomDocViewEdit*, int StyleNo, int, int UserData, bool AppliedToText,
                                      int& NewStyleNo, bool) {
        OnParaStyleConversion(this, StyleNo, UserData, AppliedToText, NewStyleNo);
    });
    data->BeginUndoSequence(dvutPara, true);
    data->ApplyParaStyle(UserData, dvscParaStyleConversion);
    data->EndUndoSequence();
}

void TCustomDocViewEdit::ApplyParaStyleTemplate(int TemplateNo)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->ApplyParaStyleTemplate(TemplateNo);
        return;
    }
    if (!BeforeChange(false))
        return;
    TDVEditDVData* data = EditDVData();
    // TemplateNo arrives as UserData, and the answer may add a style to the sheet while the
    // document is still working through its paragraphs.
    TConversionScope scope(*data, [data](TCustomDocViewEdit*, int StyleNo, int, int UserData, bool, int& NewStyleNo,
                                      bool) { NewStyleNo = ParaStyleOfTemplate(*data->GetDVStyle(), StyleNo, UserData); });
    data->BeginUndoSequence(dvutPara, true);
    data->ApplyParaStyle(TemplateNo, dvscParaStyleTemplate);
    data->EndUndoSequence();
}

void TCustomDocViewEdit::ApplyTextStyleTemplate(int TemplateNo, bool ToWholeParagraphs)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->ApplyTextStyleTemplate(TemplateNo, ToWholeParagraphs);
        return;
    }
    if (!BeforeChange(false))
        return;
    TDVEditDVData* data = EditDVData();
    // The document passes the whole-paragraph choice back as ToWhole, along with the paragraph
    // style around the text, which TextStyleOfTemplate needs for its result.
    TConversionScope scope(*data, [data](TCustomDocViewEdit*, int StyleNo, int ParaStyleNo, int UserData, bool,
                                      int& NewStyleNo, bool ToWhole) {
        NewStyleNo = TextStyleOfTemplate(*data->GetDVStyle(), StyleNo, ParaStyleNo, UserData, ToWhole);
    });
    data->BeginUndoSequence(dvutPara, true);
    data->SetUndoGroupMode(true);
    try {
        data->ApplyStyleConversion_(TemplateNo, dvscTextStyleTemplate, ToWholeParagraphs);
    } catch (...) {
        data->SetUndoGroupMode(false);
        throw;
    }
    data->SetUndoGroupMode(false);
    data->EndUndoSequence();
}

void TCustomDocViewEdit::ApplyStyleTemplate(int TemplateNo)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->ApplyStyleTemplate(TemplateNo);
        return;
    }
    TDVEditDVData* data = EditDVData();
    // A bare caret or a selection across several paragraphs means whole paragraphs, so both
    // paragraph and text styles change. A selection inside one paragraph changes its text only.
    // The value also picks the kind of undo sequence below.
    const bool wholeParas = !data->SelectionExists(true, false) || data->IsMultiParagraphSelection();
    if (!BeforeChange(false))
        return;
    data->BeginUndoSequence(wholeParas ? dvutPara : dvutStyleNo, true);
    data->SetUndoGroupMode(true);
    try {
        if (wholeParas) {
            // This scope ends with the block, before the next one sets its conversion; widening it
            // would let its destructor act after the second scope is in place. Paragraphs go first
            // because the text conversion looks up their paragraph style, which should already be
            // the template's.
            TConversionScope scope(*data, [data](TCustomDocViewEdit*, int StyleNo, int, int UserData, bool,
                                              int& NewStyleNo, bool) {
                NewStyleNo = ParaStyleOfTemplate(*data->GetDVStyle(), StyleNo, UserData);
            });
            data->ApplyParaStyle(TemplateNo, dvscParaStyleTemplate);
        }
        TConversionScope scope(*data, [data](TCustomDocViewEdit*, int StyleNo, int ParaStyleNo, int UserData, bool,
                                          int& NewStyleNo, bool ToWhole) {
            NewStyleNo = TextStyleOfTemplate(*data->GetDVStyle(), StyleNo, ParaStyleNo, UserData, ToWhole);
        });
        data->ApplyStyleConversion_(TemplateNo, dvscTextStyleTemplate, wholeParas);
    } catch (...) {
        data->SetUndoGroupMode(false);
        throw;
    }
    data->SetUndoGroupMode(false);
    data->EndUndoSequence();
}

void TCustomDocViewEdit::ApplyListStyle(int AListNo, int AListLevel, int AStartFrom, bool AUseStartFrom, bool ARecursive)
{
    TCustomDocViewEdit* top = TopLevelEditor();
    // The same editor must give permission and do the work, so both calls go to the innermost one
    // instead of this one.
    if (!top->BeforeChange(false))
        return;
    top->EditDVData()->ApplyListStyle(
        AListNo, AListLevel, AStartFrom, AUseStartFrom, ARecursive, TDVEditDVData::dvplopChange);
}

void TCustomDocViewEdit::RemoveLists(bool ARecursive)
{
    TCustomDocViewEdit* top = TopLevelEditor();
    if (!top->BeforeChange(false))
        return;
    // The operation is chosen by the last argument; list, level and start are all -1 because
    // removal names none of them.
    top->EditDVData()->ApplyListStyle(-1, -1, -1, false, ARecursive, TDVEditDVData::dvplopRemove);
}

void TCustomDocViewEdit::ChangeListLevels(int LevelDelta)
{
    TCustomDocViewEdit* top = TopLevelEditor();
    if (!top->BeforeChange(false))
        return;
    // The level argument carries a difference here, not a level, and dvplopLevel tells the
    // document to take it so. No list is named.
    top->EditDVData()->ApplyListStyle(-1, LevelDelta, -1, false, false, TDVEditDVData::dvplopLevel);
}

void TCustomDocViewEdit::SelectCurrentWord()
{
    TCustomDocViewEdit* top = TopLevelEditor();
    // Selecting alters no content, so BeforeChange is not asked here or in SelectCurrentLine.
    top->EditDVData()->SelectCurrentWord();
}

void TCustomDocViewEdit::SelectCurrentLine()
{
    TDVEditDVData* data = TopLevelEditor()->EditDVData();
    data->SelectLine(data->GetCurItemNo(), data->GetOffsetInCurItem());
    data->Invalidate();
}

void TCustomDocViewEdit::GetCurrentLineCol(int& Line, int& Column)
{
    TDVEditDVData* data = TopLevelEditor()->EditDVData();
    Line = data->GetLineNo(data->GetCurItemNo(), data->GetOffsetInCurItem());
    // Columns count from 1: a caret offset of 0 gives column 1, and 7 gives 8. The line is passed
    // on as GetLineNo returns it, and with a cell open both refer to the cell's document.
    Column = data->CaretOffs + 1;
}
