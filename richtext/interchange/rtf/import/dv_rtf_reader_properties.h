// The RTF import: the reading options every viewer owns, and the builder that turns the RTF reader's events into document items.
#pragma once

#include "richtext/interchange/rtf/rtf_reader.h"
#include "richtext/model/document/rtf_read_properties.h"

#include <QString>

#include <functional>
#include <memory>

class TCustomDVData;
class TCustomDVItemInfo;
class TDVGraphic;

enum TDVReaderUnicode { dvruMixed, dvruNoUnicode, dvruOnlyUnicode };

// Tables nested deeper than this, counted from the document that is read into, come in as the text
// of their cells: a document stores each nested table again inside the one around it.
inline constexpr int DVRTFMaxTableNesting = 8;
enum TDVReaderStyleMode { dvrsUseSpecified, dvrsUseClosest, dvrsAddIfNeeded };

class TDVRTFReaderProperties : public TDVRTFReadProperties
{
public:
    TDVRTFReaderProperties();
    ~TDVRTFReaderProperties() override;

    // Which text styles text gets: under dvruMixed, Unicode text that the font's code page holds
    // without loss becomes 8-bit text.
    TDVReaderUnicode UnicodeMode = dvruOnlyUnicode;
    // How text and paragraph styles are chosen; list markers are read only when paragraph styles
    // are added as needed.
    TDVReaderStyleMode TextStyleMode = dvrsUseClosest;
    TDVReaderStyleMode ParaStyleMode = dvrsUseClosest;
    bool IgnorePictures = false;
    bool IgnoreNotes = false;
    bool IgnoreSequences = false;
    // Tables are not built: their text flows as paragraphs.
    bool IgnoreTables = false;
    bool IgnoreBookmarks = false;
    // Ordinary text may also get hypertext styles.
    bool UseHypertextStyles = false;
    // The styles used under dvrsUseSpecified; a negative value raises "Value must not be negative".
    int TextStyleNo() const { return FTextStyleNo; }
    void SetTextStyleNo(int Value);
    int ParaStyleNo() const { return FParaStyleNo; }
    void SetParaStyleNo(int Value);
    bool SkipHiddenText = true;
    bool AutoHideTableGridLines = false;
    // A line break starts a new paragraph instead.
    bool LineBreaksAsParagraphs = false;
    // An appending read copies the page set-up into the document parameters.
    bool ReadDocParameters = false;
    bool UseSingleCellPadding = false;
    bool ExtractMetafileBitmaps = true;
    TDVRTFHighlightConvert ConvertHighlight = rtf_hl_ColorTable;
    // A picture item keeps the file name it was read from.
    bool StoreImagesFileNames = false;
    // Relative link targets are made absolute with BasePath.
    bool BasePathLinks = true;
    // Unicode text styles get CharsetForUnicode instead of the font's character set.
    bool UseCharsetForUnicode = false;
    int CharsetForUnicode = 1;
    bool ExplicitTableWidth = false;
    // When false every new paragraph becomes a line break.
    bool AllowNewPara = true;

    // Asked in the closest-style search only (TextStyle: a text style, else a paragraph style).
    std::function<void(int StyleNo, bool TextStyle, bool& Allow)> OnAllowUseStyle;
    // Makes the item of a picture (Hypertext: it is a link) instead of the standard picture item;
    // the handler takes the graphic by moving it out and may name the item. RTFPicture is null for
    // a picture a field names by FileName.
    std::function<void(TCustomDVData* DVData, std::unique_ptr<TDVGraphic>& Graphic, bool Hypertext,
        std::unique_ptr<TCustomDVItemInfo>& Item, TDVRTFPicture* RTFPicture, const QString& FileName, QString& Name)>
        OnCustomImageItem;

    // The header and footer distances from the page edge in millimetres that the last read found
    // (-1: none).
    int HeaderYMM() const { return FHeaderYMM; }
    int FooterYMM() const { return FFooterYMM; }
    // The reader of the running import (none between imports).
    TDVRTFReader* RTFReader() const;
    // The documents that receive the RTF header and footer (none: not read); not owned.
    TCustomDVData* HeaderDVData() const { return FHeaderDVData; }
    TCustomDVData* FooterDVData() const { return FFooterDVData; }
    void SetHeader(TCustomDVData* Value) { FHeaderDVData = Value; }
    void SetFooter(TCustomDVData* Value) { FFooterDVData = Value; }
    TCustomDVData* Header() const override { return FHeaderDVData; }
    TCustomDVData* Footer() const override { return FFooterDVData; }

    // Copies the reading options (not the settings of bookmarks, tables, page set-up, picture file
    // names, links and character sets).
    void Assign(const TDVRTFReaderProperties& Source);

    // Append to ADVData; the reader's result, also kept in ErrorCode. Any other failure answers
    // rtf_ec_Exception (ErrorCode keeps its value). What was read stays when the read ends whole
    // or with groups left open (rtf_ec_UnmatchedBrace); any other result leaves the document, its
    // style sheet, header, footer and page set-up as they were.
    TDVRTFErrorCode ReadFromFile(const QString& AFileName, TCustomDVData* ADVData) override;
    TDVRTFErrorCode ReadFromStream(QIODevice& AStream, TCustomDVData* ADVData) override;
    // Failures other than the reader's pass to the caller (AIndex is set first). A refused read
    // inserts nothing (AIndex -1), as above.
    TDVRTFErrorCode InsertFromStreamEd(QIODevice& AStream, TCustomDVData* ADVData, int& AIndex) override;

    class TImport;

private:
    class TBeforeImport;
    TDVRTFErrorCode Run(TCustomDVData* ADVData, bool EditFlag, int& AIndex,
        const std::function<TDVRTFErrorCode(TDVRTFReader&)>& Read);
    int FTextStyleNo = 0;
    int FParaStyleNo = 0;
    int FHeaderYMM = -1;
    int FFooterYMM = -1;
    TCustomDVData* FHeaderDVData = nullptr;
    TCustomDVData* FFooterDVData = nullptr;
    TImport* FImport = nullptr;
    friend class TImport;
};

// Registers the import as the maker of every viewer's RTF reading options.
void DVRegisterRTFImport();
