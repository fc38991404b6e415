// Fuzzes the RTF reader with a handler on every event: any bytes end with a valid result code; the
// input is read once, front to back, and beyond its end at most once (the failed read that ends a cut
// control word); no event comes after the read returns; the same input read again gives the same
// events and code; after a read that succeeds every note, header, footer and table that started has
// ended; and the heap the read holds stays within a constant and a multiple of the input's size.
#include "fuzz/fuzz_input.h"
#include "fuzz/heap_usage.h"

#include "richtext/interchange/rtf/rtf_reader.h"
#include "tests/richtext/interchange/rtf/rtf_event_recorder.h"

#include <QIODevice>

namespace {

// The heap a read may hold: a constant for the state of the deepest nesting, the largest row and
// the keyword cache, and a multiple of the input for what the input declares (fonts, styles, lists,
// pending text, picture data). Decoded pictures are left out: the picture codecs limit them.
constexpr long long HeapConstant = 64LL * 1024 * 1024;
constexpr long long HeapPerInputByte = 160;

// The input as a device that checks that each byte is read once, in order, and counts the reads
// asked for at its end (unbuffered, so that each read of the reader is one read here).
class TCountingDevice : public QIODevice
{
public:
    explicit TCountingDevice(const QByteArray& Data) : FData(Data) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    int ReadsAtEnd = 0;
    qint64 size() const override { return FData.size(); }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 at = pos();
        FuzzCheck(at == FNext, "each byte is read once, in order");
        if (at >= FData.size()) {
            ++ReadsAtEnd;
            return 0;
        }
        const qint64 count = qMin(maxSize, FData.size() - at);
        memcpy(data, FData.constData() + at, size_t(count));
        FNext = at + count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FData;
    qint64 FNext = 0;
};

struct TRun
{
    TDVRTFErrorCode Code;
    QStringList Events;
};

// Every start is followed by its end, and no end comes without its start.
void CheckPairs(const QStringList& Events)
{
    int notes = 0, headers = 0, footers = 0, tables = 0;
    for (const QString& e : Events) {
        notes += e.startsWith("note:start|") ? 1 : e.startsWith("note:end|") ? -1 : 0;
        headers += e == "hf:H+" ? 1 : e == "hf:H-" ? -1 : 0;
        footers += e == "hf:F+" ? 1 : e == "hf:F-" ? -1 : 0;
        tables += e == "tbl:start" ? 1 : e == "tbl:end" || e == "tbl:forced" ? -1 : 0;
        FuzzCheck(notes >= 0 && notes <= 1 && headers >= 0 && footers >= 0 && headers + footers <= 1 && tables >= 0,
                  "no end before its start, and no note or page part inside another");
    }
    FuzzCheck(notes == 0 && headers == 0 && footers == 0 && tables == 0, "every start has its end");
}

TRun ReadOnce(const QByteArray& Rtf, bool Unicode)
{
    TDVRTFReader reader;
    reader.PixelsPerInch = 96;
    TRTFEventRecorder recorder;
    recorder.Attach(reader, Unicode);
    // Linked pictures come from the handler, as placeholders, so no file is read and the kept
    // placeholder's paths run.
    reader.OnImportPicture = [](TDVRTFReader&, const QString&, std::unique_ptr<TDVGraphic>& graphic, bool& invalid) {
        graphic = std::make_unique<TDVBitmapGraphic>();
        invalid = true;
    };
    TCountingDevice device(Rtf);
    const TDVRTFErrorCode code = reader.ReadFromStream(device);
    FuzzCheck(device.ReadsAtEnd <= 1, "no read past the input but the one that ends it");
    const int count = recorder.Events.size();
    reader.Clear();
    FuzzCheck(recorder.Events.size() == count, "no event after the end");
    if (code == rtf_ec_OK)
        CheckPairs(recorder.Events);
    return {code, recorder.Events};
}

// The heap the reader holds while it reads, with handlers that keep nothing (and none for pictures,
// whose decoding the picture codecs bound).
void CheckHeap(const QByteArray& Rtf)
{
    TDVRTFReader reader;
    reader.PixelsPerInch = 96;
    long long delivered = 0;
    reader.OnNewText = [&](TDVRTFReader&, const QByteArray& t, TDVRTFPosition) { delivered += t.size(); };
    reader.OnNewUnicodeText = [&](TDVRTFReader&, const QString& t, TDVRTFPosition) { delivered += t.size(); };
    reader.OnNewObject = [&](TDVRTFReader&, TDVRTFObject& o, TDVRTFPosition, bool& inserted) { inserted = !o.Data.isEmpty(); };
    reader.OnTable = [](TDVRTFReader&, TDVRTFTableEventKind, bool&) { };
    reader.OnNote = [](TDVRTFReader&, TDVRTFNoteEventType, TDVRTFPosition) { };
    reader.OnHeaderFooter = [](TDVRTFReader&, TDVRTFHeaderFooterType, bool, bool& supported) { supported = true; };
    reader.OnNewSeq = [](TDVRTFReader&, TDVRTFPosition, const QString&, TDVRTFSeqType, bool, int) { };
    reader.OnBookmarkStart = [](TDVRTFReader&, const QString&) { };
    TCountingDevice device(Rtf);
    const long long before = HeapInUse();
    ResetHeapPeak();
    reader.ReadFromStream(device);
    const long long held = HeapPeak() - before;
    FuzzCheck(held <= HeapConstant + HeapPerInputByte * Rtf.size(), "the heap a read holds grows with its input");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool unicode : {false, true}) {
        const TRun first = ReadOnce(rtf, unicode);
        FuzzCheck(first.Code >= rtf_ec_OK && first.Code <= rtf_ec_Aborted, "a valid result code");
        const TRun second = ReadOnce(rtf, unicode);
        FuzzCheck(first.Code == second.Code && first.Events == second.Events, "the same input gives the same events");
    }
    CheckHeap(rtf);
    return 0;
}
