// Document XML as a whole: the root element's sections read into a separate document and style sheet, handed over when all was read, and written from a document.
#pragma once

#include "richtext/interchange/xml/doc_xml_types.h"
#include "richtext/interchange/xml/xml_item_writer.h"
#include "richtext/interchange/xml/xml_print.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class IDVPrintMargins;
class QWidget;
class TCustomDVData;
class TDVRootData;
class TDVStyle;
class TDVXMLInvalidPictures;
class TXMLTag;

struct TDVXMLReadParams
{
    TStyleLoadingMode StyleLoadingMode = slmReplace;
    // "stringtags" of "document" decides whether tags are strings.
    bool LoadTagMode = true;
    // The "print" section is read (into TDVXMLReadResult::Print) when there is a print component.
    bool LoadPrint = false;
    const IDVPrintMargins* Print = nullptr;
    TDVXMLLoadControlEvent OnLoadControl;
    TDVXMLUnknownTagEvent OnUnknownTag;
    // Reads the attributes of the "document" element that belong to the control (its layout); a
    // background picture that cannot be decoded goes to Pictures.
    std::function<void(const TXMLTag& Document, TDVXMLInvalidPictures& Pictures)> ReadLayout;
    // The document the items read are to join, whose tables count with those read against the cell
    // limit; none when they replace what a document holds.
    TCustomDVData* Into = nullptr;
};

// A document read completely and not yet handed to anyone: its items, the style sheet as the
// style section left a copy of the given one, and the settings read.
class TDVXMLReadResult
{
public:
    TDVXMLReadResult();
    ~TDVXMLReadResult();
    std::unique_ptr<TDVStyle> Sheet;
    // Its items refer to Sheet's styles by the numbers they will have in the given sheet.
    std::unique_ptr<TDVRootData> Document;
    TStyleLoadingMode StyleLoadingMode = slmIgnore;
    // The style section was read.
    bool StylesRead = false;
    // There was a "document" element (a document without one is not formatted).
    bool HasDocument = false;
    // The value of "stringtags", when it was taken.
    std::optional<bool> TagsArePChars;
    // The first item asked to continue the paragraph before it ("br"="0").
    bool FirstContinuesParagraph = false;
    std::optional<TDVXMLPrintMargins> Print;
    // What was not taken as it stands, a message each: pictures that cannot be decoded, read as
    // the invalid picture of the given sheet, each with its element's line and column.
    QStringList Messages;
};

// Reads the sections of Root into a new document and a copy of Sheet; nothing outside the result
// changes, also when reading fails (every error propagates). A root element that the parsed input
// ends inside is damaged: EDocViewXMLError. TagsArePChars is the target's tag kind
// and ParentControl the window embedded controls go into.
std::unique_ptr<TDVXMLReadResult> XMLReadDocument(const TXMLTag& Root, const TDVStyle& Sheet, bool TagsArePChars,
    QWidget* ParentControl, const TDVXMLReadParams& Params);
// Hands the styles over to Sheet (the sheet the result was read against).
void XMLTakeStyles(TDVXMLReadResult& Result, TDVStyle& Sheet);
// Moves the items to the end of Target, which must keep tags of the kind the result read.
void XMLTakeItems(TDVXMLReadResult& Result, TCustomDVData& Target);

// Reads Root and appends what it holds to Data with the styles in Sheet (also the tag kind and
// the print margins); when reading fails, document, sheet and margins stay as they were. Answers
// the messages of the read (TDVXMLReadResult::Messages).
QStringList XMLToDocView(TCustomDVData& Data, TDVStyle& Sheet, const TXMLTag& Root, const TDVXMLReadParams& Params,
    IDVPrintMargins* Print = nullptr);

struct TDVXMLWriteParams
{
    bool SaveStyles = true;
    bool SaveStyleNames = true;
    bool UseStyleNames = false;
    bool SaveImgToFiles = false;
    bool SaveLineBreaks = false;
    // The "print" section is written when there is a print component.
    bool SavePrint = false;
    const IDVPrintMargins* Print = nullptr;
    TDocViewXMLStyle Defaults;
    TDVXMLSaveControlEvent OnSaveControl;
    TDVXMLUnknownItemEvent OnUnknownItem;
    TDVXMLDrawPieces DrawPieces;
    // Writes the attributes of the "document" element that belong to the control (its layout).
    std::function<void(TXMLTag& Document)> WriteLayout;
};

// Fills Root with the style, bullets, print and document sections of items FirstItemNo (offset
// FirstOffs) to LastItemNo (offset LastOffs) of Data; offsets as for XMLWriteItems.
void DocViewToXML(TCustomDVData& Data, const TDVStyle& Sheet, TXMLTag& Root, const TDVXMLWriteParams& Params,
    int FirstItemNo, int FirstOffs, int LastItemNo, int LastOffs);
