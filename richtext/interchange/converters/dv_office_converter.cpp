/*
 * Converts foreign document files to RTF and back through external converter libraries, and loads
 * or saves a document by way of that RTF. The converters come from a source of entries, by default
 * the system settings, and are listed once for import and once for export. On import the library
 * hands over blocks through OutCallback, which collects them in FStream; on export InCallback
 * feeds the library from FStream. The callbacks get no object of their own and find the conversion
 * in the shared Running, so conversions must not overlap. FErrorCode keeps the outcome of the last
 * run.
 */
#include "richtext/interchange/converters/dv_office_converter.h"

#include "richtext/model/text/code_page.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/document/rtf_read_properties.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QSettings>

#include <cstdlib>
#include <cstring>

namespace {

// The block shared with a converter for the data it hands over or takes.
constexpr long BufferSize = 4096;
// What an output callback answers for a count the buffer cannot hold: the converter stops.
constexpr long RefusedCount = -1;

using TInitConverter = int (*)(void* AppWindow, const char* ModuleName);
using TRegisterApp = void* (*)(unsigned long Flags, void* RegApp);
using TOutCallback = long (*)(long Count, long Percent);
using TInCallback = long (*)(long Options, long Unused);
using TForeignToRtf = short (*)(void* FileName, void* Storage, void* Buffer, void* ClassName, void* Subset, TOutCallback Out);
using TRtfToForeign = short (*)(void* FileName, void* Storage, void* Buffer, void* ClassName, TInCallback In);
using TUninitConverter = void (*)();

// The conversion that is running: the data callbacks find it here (one at a time per process).
struct TRunning
{
    TDVOfficeConverter* Owner = nullptr;
    char* Buffer = nullptr;
    qint64 Start = 0, Size = 0, Done = 0;
    // Remembers a refused block, so that ImportRTF reports a failure even if the converter goes on
    // and answers 0.
    bool Refused = false;
};
TRunning Running;

long OutCallback(long Count, long Percent)
{
    // The count comes from the library and is checked before the write, which would otherwise read
    // past the shared block: 4096 is accepted, 4097 is refused.
    if (Count < 0 || Count > BufferSize) {
        Running.Refused = true;
        return RefusedCount;
    }
    // A count of 0 writes nothing and only reports progress.
    if (Count > 0)
        Running.Owner->Stream().write(Running.Buffer, Count);
    Running.Owner->DoConverting(int(Percent));
    return 0;
}

long InCallback(long, long)
{
    TDVMemoryStream& stream = Running.Owner->Stream();
    // A read gives at most 4096 bytes; at the end of the stream or on a read error the converter
    // is told 0, never a negative count.
    const qint64 count = stream.read(Running.Buffer, BufferSize);
    Running.Done += qMax<qint64>(0, count);
    // With 10000 bytes to export the calls report 40, 81 and 100 percent, after 4096, 8192 and
    // 10000 bytes.
    Running.Owner->DoConverting(Running.Size > 0 ? int(Running.Done * 100 / Running.Size) : 100);
    return long(qMax<qint64>(0, count));
}

// A zero-filled block holding text in the OEM code page, ended by a zero byte.
char* TextBlock(const QString& Text)
{
    // Text that cannot be converted to the OEM code page falls back to the local 8-bit encoding.
    const QByteArray bytes = DVWideToCodePage(CP_OEMCP, Text).value_or(Text.toLocal8Bit());
    // The extra byte, zeroed by calloc, ends the text, so an empty text still gives a valid
    // one-byte block. The caller owns the block and must release it with std::free.
    char* block = static_cast<char*>(std::calloc(size_t(bytes.size()) + 1, 1));
    std::memcpy(block, bytes.constData(), size_t(bytes.size()));
    return block;
}

// The RegisterApp block: total length 11, then (length 6, operation 1, the value 20) and (length 3, operation 3, 1).
unsigned char AppBlock[11] = {0x0B, 0x00, 0x06, 0x01, 0x14, 0x00, 0x00, 0x00, 0x03, 0x03, 0x01};

// Loads the converter and starts it; the error code, 0 when ready.
int StartConverter(QLibrary& Library, const QString& Path, bool PreviewMode)
{
    // The codes are 1 when the library does not load, 2 when it lacks InitConverter32 and 3 when
    // that function answers 0. The library may still be loaded after a failure, so the caller
    // calls StopConverter in each case.
    Library.setFileName(Path);
    if (!Library.load())
        return 1;
    auto init = reinterpret_cast<TInitConverter>(Library.resolve("InitConverter32"));
    if (!init)
        return 2;
    char* module = TextBlock(QCoreApplication::applicationFilePath());
    const int ready = init(nullptr, module);
    std::free(module);
    if (ready == 0)
        return 3;
    // This entry is optional: a converter without RegisterApp still counts as ready.
    if (auto registerApp = reinterpret_cast<TRegisterApp>(Library.resolve("RegisterApp")))
        if (void* handle = registerApp(PreviewMode ? 4 : 0, AppBlock))
            std::free(handle);
    return 0;
}

void StopConverter(QLibrary& Library)
{
    // QLibrary::resolve loads a library that is not loaded yet, so without this test a failed load
    // would be tried again here. The converter's own shutdown has to run before unload takes its
    // code away.
    if (Library.isLoaded())
        if (auto uninit = reinterpret_cast<TUninitConverter>(Library.resolve("UninitConverter")))
            uninit();
    Library.unload();
}

} // namespace

std::vector<TDVConverterEntry> DVSystemConverterEntries(bool Import)
{
    QSettings settings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Pelmar"), QStringLiteral("TextConverters"));
    settings.beginGroup(Import ? QStringLiteral("Import") : QStringLiteral("Export"));
    std::vector<TDVConverterEntry> entries;
    for (const QString& key : settings.childGroups()) {
        settings.beginGroup(key);
        TDVConverterEntry e;
        e.ClsName = key;
        // The flags tell a missing key from an empty value, since both read as an empty string
        // below; the list leaves out entries with a missing key.
        e.HasName = settings.contains(QStringLiteral("Name"));
        e.HasPath = settings.contains(QStringLiteral("Path"));
        e.HasExtensions = settings.contains(QStringLiteral("Extensions"));
        e.Name = settings.value(QStringLiteral("Name")).toString();
        e.Path = settings.value(QStringLiteral("Path")).toString();
        e.Extensions = settings.value(QStringLiteral("Extensions")).toString();
        entries.push_back(e);
        settings.endGroup();
    }
    return entries;
}

TDVOfficeCnvList::TDVOfficeCnvList(const TDVConverterSource& Source, bool Import, TDVOfficeConverter* Owner, bool ExcludeHTML)
    : FOwner(Owner)
{
    for (const TDVConverterEntry& e : Source(Import)) {
        if (!e.HasName || !e.HasPath || !e.HasExtensions)
            continue;
        // Only the file name is compared, in any letter case, so the rest of the path plays no
        // part.
        if (ExcludeHTML && QFileInfo(e.Path).fileName().compare(QLatin1String("HTML32.CNV"), Qt::CaseInsensitive) == 0)
            continue;
        TDVOfficeConverterInfo info;
        info.ClsName = e.ClsName.toLatin1();
        info.Name = e.Name;
        info.Path = e.Path;
        const int at = info.Path.indexOf(QLatin1String("%COMMONPROGRAMFILES%"), 0, Qt::CaseInsensitive);
        // 20 is the length of the placeholder with both percent signs. Only its first occurrence
        // is replaced, and with the variable unset it is simply removed.
        if (at >= 0)
            info.Path.replace(at, 20, qEnvironmentVariable("COMMONPROGRAMFILES"));
        QStringList masks;
        // Extensions are separated by blanks: "doc dot" becomes the filter "*.doc;*.dot".
        for (const QString& part : e.Extensions.split(QLatin1Char(' ')))
            masks << QStringLiteral("*.") + part;
        info.Filter = masks.join(QLatin1Char(';'));
        push_back(info);
    }
}

// Each converter gives one name and mask pair, in list order, so the position of a pair is also
// the ConverterIndex to pass on. An entry "Notes" for "*.nts" gives "Notes (*.nts)|*.nts", or
// "Notes|*.nts" without the extensions.
QString TDVOfficeCnvList::GetFilter(bool IncludeExtensions) const
{
    QStringList parts;
    for (const TDVOfficeConverterInfo& info : *this)
        parts << (IncludeExtensions ? info.Name + QStringLiteral(" (") + info.Filter + QLatin1Char(')') : info.Name)
                     + QLatin1Char('|') + info.Filter;
    return parts.join(QLatin1Char('|'));
}

// An empty source is replaced by the reader of the system settings, so FSource can be called
// without a test.
TDVOfficeConverter::TDVOfficeConverter(TDVConverterSource Source)
    : FSource(Source ? std::move(Source) : TDVConverterSource(DVSystemConverterEntries)),
      FStream(std::make_unique<TDVMemoryStream>())
{
}

TDVOfficeConverter::~TDVOfficeConverter() = default;

const TDVOfficeCnvList& TDVOfficeConverter::ImportConverters()
{
    // The list is built at the first call, and the HTML exclusion counts as it stands then; while
    // the list is kept, later calls return it unchanged.
    if (!FImportConverters)
        FImportConverters = std::make_unique<TDVOfficeCnvList>(FSource, true, this, ExcludeHTMLImportConverter);
    return *FImportConverters;
}

const TDVOfficeCnvList& TDVOfficeConverter::ExportConverters()
{
    if (!FExportConverters)
        FExportConverters = std::make_unique<TDVOfficeCnvList>(FSource, false, this, ExcludeHTMLExportConverter);
    return *FExportConverters;
}

QString TDVOfficeConverter::GetImportFilter() { return ImportConverters().GetFilter(ExtensionsInFilter); }
QString TDVOfficeConverter::GetExportFilter() { return ExportConverters().GetFilter(ExtensionsInFilter); }

// On success the RTF lies in FStream with the position at its end, so a reader has to go back to
// the start. Any earlier content is dropped first, even when the index turns out to be invalid.
bool TDVOfficeConverter::ImportRTF(const QString& FileName, int ConverterIndex)
{
    FErrorCode = 0;
    FStream->Clear();
    const TDVOfficeCnvList& list = ImportConverters();
    // With three converters the valid indexes are 0 to 2. Code 1 stands for a bad index as well as
    // for a library that does not load.
    if (ConverterIndex < 0 || ConverterIndex >= list.Count()) {
        FErrorCode = 1;
        return false;
    }
    QLibrary library;
    FErrorCode = StartConverter(library, list[size_t(ConverterIndex)].Path, PreviewMode);
    if (FErrorCode == 0) {
        auto convert = reinterpret_cast<TForeignToRtf>(library.resolve("ForeignToRtf32"));
        if (!convert) {
            FErrorCode = 2;
        } else {
            char* file = TextBlock(FileName);
            char* buffer = static_cast<char*>(std::calloc(BufferSize, 1));
            // Must be set before the call, because the converter runs OutCallback from inside it
            // and the callback uses both pointers untested.
            Running = TRunning{this, buffer};
            FErrorCode = convert(file, nullptr, buffer, nullptr, nullptr, OutCallback);
            // An error code from the converter itself is kept; the refusal is put in only where
            // the converter claims success.
            if (FErrorCode == 0 && Running.Refused)
                FErrorCode = RefusedCount;
            // Reset before the buffer is freed, so Running does not keep a pointer to released
            // memory.
            Running = TRunning();
            std::free(buffer);
            std::free(file);
        }
    }
    // Also runs after a failed start, to unload a library that loaded but could not be used.
    StopConverter(library);
    return FErrorCode == 0;
}

bool TDVOfficeConverter::ExportRTF(const QString& FileName, int ConverterIndex)
{
    FErrorCode = 0;
    const qint64 start = FStream->pos();
    // Counts from the current position, not from the start: at position 100 of 1000 bytes, 900 are
    // exported. With nothing left the method returns true without calling a converter or writing a
    // file.
    const qint64 size = FStream->size() - start;
    if (size <= 0)
        return true;
    const TDVOfficeCnvList& list = ExportConverters();
    if (ConverterIndex < 0 || ConverterIndex >= list.Count()) {
        FErrorCode = 1;
        return false;
    }
    QLibrary library;
    // Export passes false here whatever PreviewMode says; that setting counts for import only.
    FErrorCode = StartConverter(library, list[size_t(ConverterIndex)].Path, false);
    if (FErrorCode == 0) {
        auto convert = reinterpret_cast<TRtfToForeign>(library.resolve("RtfToForeign32"));
        if (!convert) {
            FErrorCode = 2;
        } else {
            char* file = TextBlock(FileName);
            char* className = TextBlock(QString::fromLatin1(list[size_t(ConverterIndex)].ClsName));
            char* buffer = static_cast<char*>(std::calloc(BufferSize, 1));
            Running = TRunning{this, buffer, start, size};
            // No check for a refusal follows as on import, since InCallback limits its own reads
            // to the buffer and refuses nothing.
            FErrorCode = convert(file, nullptr, buffer, className, InCallback);
            Running = TRunning();
            std::free(buffer);
            std::free(className);
            std::free(file);
        }
    }
    StopConverter(library);
    return FErrorCode == 0;
}

// Succeeds only when both the conversion and the loading of the RTF do. A failed load does not set
// FErrorCode, so false with code 0 means the converter did its part but the RTF was not accepted.
bool TDVOfficeConverter::ImportDV(const QString& FileName, TCustomDVData& dv, int ConverterIndex)
{
    FErrorCode = 0;
    const bool converted = ImportRTF(FileName, ConverterIndex);
    bool loaded = false;
    // Only a complete conversion is loaded: a failed one leaves the document as it was.
    if (converted) {
        // The converter's blocks left the position at the end, where the reader would find
        // nothing.
        FStream->seek(0);
        loaded = dv.LoadRTFFromStream(*FStream) == rtf_ec_OK;
    }
    FStream->Clear();
    return converted && loaded;
}

// Saves the document as RTF into FStream and has the converter turn that into the file. When the
// saving itself fails, the result is false with FErrorCode still 0. The stream is emptied at the
// end in either case.
bool TDVOfficeConverter::ExportDV(const QString& FileName, TCustomDVData& dv, int ConverterIndex)
{
    FErrorCode = 0;
    FStream->Clear();
    bool result = dv.SaveRTFToStream(*FStream, QFileInfo(FileName).absolutePath(), false, 0, clNone, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, 0, true, nullptr, nullptr);
    if (result) {
        // ExportRTF takes only what follows the position. Without this step, 10000 saved bytes
        // would leave 10000 - 10000 = 0 to export, and it would report success with no file
        // written.
        FStream->seek(0);
        result = ExportRTF(FileName, ConverterIndex);
    }
    FStream->Clear();
    return result;
}
