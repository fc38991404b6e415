// The "print" section of document XML: a print component's margins in millimetres, read into a record and written from the component.
#pragma once

class IDVPrintMargins;
class TXMLTag;

// The values of the section, taken from a print component and given back to it.
struct TDVXMLPrintMargins
{
    int LeftMM = 0;
    int RightMM = 0;
    int TopMM = 0;
    int BottomMM = 0;
    int HeaderYMM = 0;
    int FooterYMM = 0;
    bool MirrorMargins = false;
    bool PreviewCorrection = false;
    bool TransparentBackground = false;

    static TDVXMLPrintMargins From(const IDVPrintMargins& Print);
    void ApplyTo(IDVPrintMargins& Print) const;
};

// Every attribute present changes its value; others keep theirs.
void XMLReadPrint(const TXMLTag& Element, TDVXMLPrintMargins& Margins);
void XMLWritePrint(TXMLTag& Element, const IDVPrintMargins& Print);
