// What a document asks of the RTF reader: its answers, and the import settings through which a document reads RTF into itself.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TCustomDVData;

enum TDVRTFErrorCode : int {
    rtf_ec_OK,
    rtf_ec_StackUnderflow,
    rtf_ec_StackOverflow,
    rtf_ec_UnmatchedBrace,
    rtf_ec_InvalidHex,
    rtf_ec_BadTable,
    rtf_ec_Assertion,
    rtf_ec_EndOfFile,
    rtf_ec_FileOpenError,
    rtf_ec_Exception,
    rtf_ec_InvalidPicture,
    rtf_ec_Aborted
};

// The RTF import settings of a control: the reader appends RTF content to a document. The
// document answers them through GetRTFReadProperties (forwarded to its root).
class TDVRTFReadProperties
{
public:
    virtual ~TDVRTFReadProperties() = default;
    // The folder that linked pictures are looked up in; set to the file's folder while a file is read.
    QString BasePath;
    // The result of the last import the reader completed.
    TDVRTFErrorCode ErrorCode = rtf_ec_OK;
    // What the last import did not take as it stands, a message each: a picture that cannot be
    // decoded or is beyond the size limits, which shows as the invalid picture.
    QStringList Messages;
    // Of the last insertion: the first item was refused by a protected position; the document
    // asked for a full layout; the items that followed the first.
    bool FailedBecauseOfProtect = false;
    bool FullReformat = false;
    int NonFirstItemsAdded = 0;
    virtual TDVRTFErrorCode ReadFromFile(const QString& AFileName, TCustomDVData* ADVData) = 0;
    virtual TDVRTFErrorCode ReadFromStream(QIODevice& AStream, TCustomDVData* ADVData) = 0;
    // Inserts at item AIndex of an editor's document; AIndex receives the index of the first item
    // inserted (-1: none), also when the read failed or raised, with NonFirstItemsAdded items after it.
    virtual TDVRTFErrorCode InsertFromStreamEd(QIODevice& AStream, TCustomDVData* ADVData, int& AIndex) = 0;
    // The header and footer documents the reads fill (none: not read).
    virtual TCustomDVData* Header() const { return nullptr; }
    virtual TCustomDVData* Footer() const { return nullptr; }
};

// The maker of the import settings a viewer creates on first use; the RTF import registers it at
// start-up (none registered: viewers have no settings and cannot read RTF).
using TDVRTFReadPropertiesFactory = std::function<std::unique_ptr<TDVRTFReadProperties>()>;
void DVSetRTFReadPropertiesFactory(TDVRTFReadPropertiesFactory Factory);
std::unique_ptr<TDVRTFReadProperties> DVCreateRTFReadProperties();
