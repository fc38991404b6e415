// Shared set-up of the RTF export tests: a style sheet of known styles, a document with a settable selection, list paragraphs, an item that fails, the sample documents, and their text as a reader should find it.
#pragma once

#include "richtext/model/document/root_data.h"
#include "richtext/model/document/sub_data.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/styles/style_sheet.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A root document that answers a selection given by the test.
class TSelectionDoc : public TDVRootData
{
public:
    using TDVRootData::TDVRootData;
    std::optional<TDVFSaveLimits> Selection;
    // The document being edited inside this one (a cell), or none.
    TCustomDVData* Chosen = nullptr;
    TDVFSaveLimits DVFGetLimits(TDVFSaveScope SaveScope) override;
    TCustomDVData* GetChosenDVData() override { return Chosen; }
};

// An item whose RTF cannot be written.
class TFailingItem : public TCustomDVItemInfo
{
public:
    explicit TFailingItem(TCustomDVData* DVData);
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return std::make_unique<TFailingItem>(DVData);
    }
    void SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int ItemNo, double TwipsPerPixel,
        int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
        TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable) override;
};

// Text styles of the tests.
enum TTestTextStyle { tsNormal, tsBoldRed, tsAnsi, tsLink, tsJapanese, tsRtfCode, tsHtmlCode, TestTextStyleCount };
// Paragraph styles of the tests.
enum TTestParaStyle { psNormal, psCentered, psRightToLeft, TestParaStyleCount };

// A document over a style sheet of the test styles, written at 96 pixels per inch (15 twips a
// pixel) with list identifiers 1001, 1002, ... .
class TRtfDocument
{
public:
    TRtfDocument();
    ~TRtfDocument();
    TRtfDocument(const TRtfDocument&) = delete;
    TRtfDocument& operator=(const TRtfDocument&) = delete;

    TDVStyle Sheet;
    TSelectionDoc Doc{&Sheet};

    // The complete RTF with these options.
    QByteArray Rtf(TDVRTFOptions Options, bool SelectionOnly = false);
    // What follows the frame: the body and the closing.
    QByteArray Body(TDVRTFOptions Options, bool SelectionOnly = false);
    // The text of the paragraphs (line breaks and paragraph ends as "\n", tabs as "\t").
    QString Text() const;

    // Adds a paragraph or a run continuing the line.
    void Para(const QString& Text, int StyleNo = tsNormal, int ParaNo = psNormal);
    void Run(const QString& Text, int StyleNo);
    // Adds a list style: level 0 decimal "%0:s." (left indent 24, marker at 0), level 1 lower alpha
    // "%1:s)" restarting under level 0 (left indent 48, marker at 24); its number.
    int AddNumberedList();
    // Adds a list paragraph of style Normal: a registered marker, then the text.
    void ListPara(int ListNo, int Level, const QString& Text, bool Reset = false, int StartFrom = 1);

private:
    int FSavedPixelsPerInch;
    int FNextId = 1000;
};

// A document the tests write and a reader must open with the same text.
struct TRtfSample
{
    std::string Name;
    std::function<void(TRtfDocument&)> Build;
    TDVRTFOptions Options;
    bool SelectionOnly = false;
    // The text a reader finds, when it is not the document's whole text.
    std::optional<QString> ExpectedText;
};

std::vector<TRtfSample> RtfSamples();
// The sample of that name (the test fails for an unknown one).
const TRtfSample& RtfSample(const std::string& Name);
