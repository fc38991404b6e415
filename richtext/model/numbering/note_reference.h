// The note reference: a label at the start of a note's text that always shows the number of the note owning the document.
#pragma once

#include "richtext/model/numbering/label_item.h"

class TDVNoteReferenceItemInfo : public TDVLabelItemInfo
{
public:
    // A label with DVData's note text.
    explicit TDVNoteReferenceItemInfo(TCustomDVData* DVData);
    TDVNoteReferenceItemInfo(TCustomDVData* DVData, int ATextStyleNo);
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVNoteReferenceItemInfo>(DVData);
    }

    // In the printed document of a footnote numbered per page, that footnote's number on the page;
    // otherwise the document's note text.
    QString GetTextForPrinting(TCustomDVData* DVData, TDVDrawLineInfo* dli) const override;
    // Takes the document's note text first when it changed; on paper it takes room for that text
    // in the printer's measure too, which its number on a page never passes.
    void OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas, TCustomDVData* DVData,
        const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting) override;

    // DVF: the label's four property lines and the name; the text is the document's note text.
    void SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo, const TDVRawByteString& Name,
        TDVMultiDrawItemPart* Part, bool ForceSameAsPrev) override;
    bool ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int ReadType, int LineNo, int LineCount,
        TDVRawByteString& Name, TDVFReadMode& ReadMode, TDVFReadState& ReadState, bool UTF8Strings,
        bool& AssStyleNameUsed) override;
    // RTF: the number of the note it stands in.
    void SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int ItemNo, double TwipsPerPixel,
        int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
        TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable) override;
    // HTML and text: the document's current note text, as a label.
    void SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString& ItemText,
        const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
        TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets) override;
    TDVRawByteString AsText(int LineWidth, TCustomDVData* DVData, const TDVRawByteString& ItemText,
        const QString& Path, bool TextOnly, bool Unicode) const override;

protected:
    bool PrintsNumberOnPage() const override { return true; }

private:
    // Takes DVData's note text when it differs (the measure is renewed then).
    void UpdateText(TCustomDVData* DVData);
};
