// Fuzzes the RTF reader with a handler on every event: any bytes end with a valid result code; no
// event comes after the read returns; the same input read again gives the same events and code;
// the reader never asks for bytes beyond the end of its input more than once (the failed read that
// ends a cut control word).
#include "fuzz/fuzz_input.h"

#include "richtext/interchange/rtf/rtf_reader.h"
#include "tests/richtext/interchange/rtf/rtf_event_recorder.h"

#include <QIODevice>

namespace {

// The input as a device that counts the reads asked for at its end (unbuffered, so that each read
// of the reader is one read here).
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
        if (at >= FData.size()) {
            ++ReadsAtEnd;
            return 0;
        }
        const qint64 count = qMin(maxSize, FData.size() - at);
        memcpy(data, FData.constData() + at, size_t(count));
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FData;
};

struct TRun
{
    TDVRTFErrorCode Code;
    QStringList Events;
};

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
    return {code, recorder.Events};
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
    return 0;
}
