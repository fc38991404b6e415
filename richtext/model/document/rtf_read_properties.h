// What a document asks of the RTF reader: its answers, and the import settings through which a document reads RTF into itself.
#pragma once

#include <QIODevice>
#include <QString>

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
    virtual TDVRTFErrorCode ReadFromFile(const QString& AFileName, TCustomDVData* ADVData) = 0;
    virtual TDVRTFErrorCode ReadFromStream(QIODevice& AStream, TCustomDVData* ADVData) = 0;
    // The header and footer documents the last read kept (none when it had none).
    virtual TCustomDVData* Header() const { return nullptr; }
    virtual TCustomDVData* Footer() const { return nullptr; }
};
