// Text converters: installed libraries that turn other document formats into RTF and back, their lists, filters and runs.
#pragma once

#include "richtext/model/support/memory_stream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TCustomDVData;

// One installed converter as its source lists it.
struct TDVConverterEntry
{
    QString ClsName;
    // Empty when the entry lacks the value.
    QString Name, Path, Extensions;
    bool HasName = false, HasPath = false, HasExtensions = false;
};

// Where the installed converters are listed: the import list when Import is true, else the export list.
using TDVConverterSource = std::function<std::vector<TDVConverterEntry>(bool Import)>;
// The default source: the groups "Import/<class>" and "Export/<class>" with the keys "Name", "Path"
// and "Extensions" of the system settings file "Pelmar/TextConverters".
std::vector<TDVConverterEntry> DVSystemConverterEntries(bool Import);

struct TDVOfficeConverterInfo
{
    QByteArray ClsName;
    QString Name;
    QString Path;
    QString Filter;
};

class TDVOfficeConverter;

class TDVOfficeCnvList : public std::vector<TDVOfficeConverterInfo>
{
public:
    TDVOfficeCnvList(const TDVConverterSource& Source, bool Import, TDVOfficeConverter* Owner, bool ExcludeHTML);
    int Count() const { return int(size()); }
    QString GetFilter(bool IncludeExtensions) const;

private:
    TDVOfficeConverter* FOwner;
};

using TConvertingEvent = std::function<void(TDVOfficeConverter& Sender, int Percent)>;

class TDVOfficeConverter
{
public:
    // The lists come from Source (the system settings file when none is given).
    explicit TDVOfficeConverter(TDVConverterSource Source = {});
    ~TDVOfficeConverter();

    bool ExcludeHTMLImportConverter = false;
    bool ExcludeHTMLExportConverter = false;
    bool PreviewMode = false;
    bool ExtensionsInFilter = false;
    TConvertingEvent OnConverting;

    const TDVOfficeCnvList& ImportConverters();
    const TDVOfficeCnvList& ExportConverters();
    TDVMemoryStream& Stream() { return *FStream; }
    // 0 success; 1 the library cannot be loaded; 2 an entry point is missing; 3 the converter refused
    // to start; else the converter's own result, or -1 when it handed more bytes than its buffer holds.
    int ErrorCode() const { return FErrorCode; }

    QString GetImportFilter();
    QString GetExportFilter();
    // The file as RTF in Stream.
    bool ImportRTF(const QString& FileName, int ConverterIndex);
    // The RTF of Stream, from its position to its end, into the file.
    bool ExportRTF(const QString& FileName, int ConverterIndex);
    // The file converted and appended to the document as RTF; the document is left unchanged when
    // the conversion fails.
    bool ImportDV(const QString& FileName, TCustomDVData& dv, int ConverterIndex);
    // The whole document saved as RTF and converted into the file.
    bool ExportDV(const QString& FileName, TCustomDVData& dv, int ConverterIndex);

    // Used by the data callbacks of a running conversion.
    void DoConverting(int Percent)
    {
        if (OnConverting)
            OnConverting(*this, Percent);
    }

private:
    TDVConverterSource FSource;
    std::unique_ptr<TDVOfficeCnvList> FImportConverters, FExportConverters;
    std::unique_ptr<TDVMemoryStream> FStream;
    int FErrorCode = 0;
};
