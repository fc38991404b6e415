/*
 * Carries print margins and flags between a print component, a plain record and the attributes of
 * one XML element. Reading works on the record: From fills it with the component's present values,
 * XMLReadPrint overwrites those the element gives, and ApplyTo hands the whole record back. Called
 * in that order, attributes left out keep the component's own settings. Writing needs no record
 * and asks the component directly.
 */
#include "richtext/interchange/xml/xml_print.h"

#include "richtext/model/document/dv_print_margins.h"
#include "richtext/interchange/xml/xml_values.h"

TDVXMLPrintMargins TDVXMLPrintMargins::From(const IDVPrintMargins& Print)
{
    TDVXMLPrintMargins m;
    m.LeftMM = Print.LeftMarginMM();
    m.RightMM = Print.RightMarginMM();
    m.TopMM = Print.TopMarginMM();
    m.BottomMM = Print.BottomMarginMM();
    m.HeaderYMM = Print.HeaderYMM();
    m.FooterYMM = Print.FooterYMM();
    m.MirrorMargins = Print.MirrorMargins();
    m.PreviewCorrection = Print.PreviewCorrection();
    m.TransparentBackground = Print.TransparentBackground();
    return m;
}

void TDVXMLPrintMargins::ApplyTo(IDVPrintMargins& Print) const
{
    // Sets every value, changed or not, so a record not first filled by From would put its zeros
    // and false flags into the component.
    Print.SetLeftMarginMM(LeftMM);
    Print.SetRightMarginMM(RightMM);
    Print.SetTopMarginMM(TopMM);
    Print.SetBottomMarginMM(BottomMM);
    Print.SetHeaderYMM(HeaderYMM);
    Print.SetFooterYMM(FooterYMM);
    Print.SetMirrorMargins(MirrorMargins);
    Print.SetPreviewCorrection(PreviewCorrection);
    Print.SetTransparentBackground(TransparentBackground);
}

void XMLReadPrint(const TXMLTag& Element, TDVXMLPrintMargins& Margins)
{
    XMLReadInt(Element, "leftmargin", Margins.LeftMM);
    XMLReadInt(Element, "rightmargin", Margins.RightMM);
    XMLReadInt(Element, "topmargin", Margins.TopMM);
    XMLReadInt(Element, "bottommargin", Margins.BottomMM);
    XMLReadInt(Element, "headermarginy", Margins.HeaderYMM);
    XMLReadInt(Element, "footermarginy", Margins.FooterYMM);
    XMLReadBool(Element, "mirrormargins", Margins.MirrorMargins);
    XMLReadBool(Element, "previewcorrect", Margins.PreviewCorrection);
    // The attribute says the opposite of the field: printback true gives TransparentBackground
    // false. The local takes the value, and the field changes only when the attribute was read.
    bool printBack = !Margins.TransparentBackground;
    if (XMLReadBool(Element, "printback", printBack))
        Margins.TransparentBackground = !printBack;
}

void XMLWritePrint(TXMLTag& Element, const IDVPrintMargins& Print)
{
    XMLWriteInt(Element, "leftmargin", Print.LeftMarginMM());
    XMLWriteInt(Element, "rightmargin", Print.RightMarginMM());
    XMLWriteInt(Element, "topmargin", Print.TopMarginMM());
    XMLWriteInt(Element, "bottommargin", Print.BottomMarginMM());
    XMLWriteInt(Element, "headermarginy", Print.HeaderYMM());
    XMLWriteInt(Element, "footermarginy", Print.FooterYMM());
    XMLWriteBool(Element, "mirrormargins", Print.MirrorMargins());
    XMLWriteBool(Element, "previewcorrect", Print.PreviewCorrection());
    // Inverted in the same way as in XMLReadPrint; the two must change together.
    XMLWriteBool(Element, "printback", !Print.TransparentBackground());
}
