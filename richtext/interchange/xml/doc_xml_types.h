// What the document XML reader, writer and component share: style loading modes, the defaults record, the error class and the handlers.
#pragma once

#include "platform/colors.h"
#include "richtext/model/items/item_types.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class QWidget;
class TCustomDVData;
class TCustomDVItemInfo;
class TXMLTag;

// How a document's style section is combined with the control's style sheet: not read, replacing
// the sheet's styles, merged into them (equal styles reused), or each mapped to the most similar one.
enum TStyleLoadingMode { slmIgnore, slmReplace, slmMerge, slmMap };

// The defaults of items that carry no value of their own.
struct TDocViewXMLStyle
{
    int StyleNo = 0;
    int ParaNo = 0;
    TDVVAlign VAlign = dvvaBaseline;
    TColor BreakColor = clNone;
    unsigned char BreakWidth = 1;
    bool operator==(const TDocViewXMLStyle&) const = default;
};

class EDocViewXMLError : public std::runtime_error
{
public:
    explicit EDocViewXMLError(const std::string& Message) : std::runtime_error(Message) { }
};

inline constexpr const char* DVXMLErrNoRootElement = "No root element";
inline constexpr const char* DVXMLErrInsertionInViewer = "Insertion is allowed only in DocViewEdit";

// A "control" element read: the handler may make the control of ClassName from ObjectData.
using TDVXMLLoadControlEvent
    = std::function<void(const QString& ClassName, const QString& ObjectData, std::unique_ptr<QWidget>& Control)>;
// A control being written: the handler gives the text stored as its "data".
using TDVXMLSaveControlEvent = std::function<void(QWidget* Control, QString& S)>;
// An item of a kind the writer does not know: the handler fills Node (its name included).
using TDVXMLUnknownItemEvent = std::function<void(TCustomDVData* DVData, int ItemNo, TCustomDVItemInfo* Item, TXMLTag* Node)>;
// An element the reader does not know: the handler may insert items into DVData at ItemNo.
using TDVXMLUnknownTagEvent = std::function<void(TXMLTag* Node, TCustomDVData* DVData, int ItemNo)>;

// A "control" element names a class that documents may not create.
class EClassNotFound : public std::runtime_error
{
public:
    explicit EClassNotFound(const std::string& Message) : std::runtime_error(Message) { }
};
