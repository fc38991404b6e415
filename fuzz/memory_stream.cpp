// Fuzzes the memory stream with random sequences of seeks, writes, reads, size changes,
// loads and saves, through its own calls and as a QIODevice, against a plain model: after
// every step size, position and content are the model's.
#include "fuzz/fuzz_input.h"

#include "richtext/model/support/memory_stream.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Larger streams are not allocated while fuzzing; writes that overflow the largest capacity
// are tried all the same, since they allocate nothing.
constexpr qint64 LargestFuzzedSize = 1 << 22;

// The stream as it should be: bytes and a position that may lie before the start or past the end.
struct TModel
{
    std::vector<char> Bytes;
    qint64 Position = 0;

    // Signed, so that comparisons with a negative Position come out right.
    qint64 Size() const { return qint64(Bytes.size()); }
    // Stores bytes at the position, zero-filling a gap; false when the largest capacity overflows.
    bool Store(const QByteArray& data)
    {
        // Subtracting from the limit cannot overflow, as Position + data.size() could near the top
        // of 64 bits. Position has to be 0 or more here; callers check that first.
        if (Position > TDVMemoryStream::MaxCapacity - data.size())
            return false;
        const qint64 end = Position + data.size();
        // With 3 bytes stored and Position 5, two new bytes give end 7: bytes 3 and 4 become zero
        // and the data lands at 5 and 6. A write that ends inside the content leaves the size
        // alone.
        if (end > Size())
            Bytes.resize(std::size_t(end), 0);
        std::copy(data.begin(), data.end(), Bytes.begin() + Position);
        Position = end;
        return true;
    }
};

// An offset: mostly near the data, now and then anywhere in 64 bits.
qint64 Offset(TFuzzInput& input)
{
    const std::uint8_t kind = input.Byte();
    if (kind < 200)
        return qint16(input.Int());
    // Each half goes through 32 unsigned bits; a negative low half would otherwise spread its sign
    // over the high half.
    return qint64(std::uint64_t(std::uint32_t(input.Int())) << 32 | std::uint32_t(input.Int()));
}

// Leaves out only writes that end between the two limits. From position 4194300, 4 bytes are tried
// and 5 are not. Negative positions pass, as nothing is stored there.
bool Allocatable(const TModel& model, qint64 count)
{
    return model.Position <= LargestFuzzedSize - count || model.Position > TDVMemoryStream::MaxCapacity - count;
}

void Compare(const TDVMemoryStream& stream, const TModel& model)
{
    FuzzCheck(stream.Size() == model.Size(), "the size is the model's");
    FuzzCheck(stream.Position() == model.Position, "the position is the model's");
    FuzzCheck(stream.Capacity() >= stream.Size(), "the capacity holds the content");
    FuzzCheck(model.Bytes.empty() || std::memcmp(stream.Memory(), model.Bytes.data(), model.Bytes.size()) == 0,
        "the content is the model's");
}

// The stream acts first and the model follows. A refused call leaves the model alone, so the
// Compare after the step also checks that the refusal changed nothing in the stream.
void Step(TFuzzInput& input, TDVMemoryStream& stream, TModel& model)
{
    switch (input.Byte() % 9) {
    case 0: { // Seek
        const int origin = input.Byte() % 3;
        const qint64 offset = Offset(input);
        const qint64 base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? model.Position : model.Size();
        qint64 target = 0;
        // A sum beyond 64 bits has no target, so the stream has to throw. A negative sum is valid:
        // from position 10, offset -15 gives -5.
        if (__builtin_add_overflow(base, offset, &target)) {
            bool raised = false;
            try {
                stream.Seek(offset, origin);
            } catch (const std::overflow_error&) {
                raised = true;
            }
            FuzzCheck(raised, "a position beyond 64 bits is refused");
            break;
        }
        FuzzCheck(stream.Seek(offset, origin) == target, "seeking answers the new position");
        model.Position = target;
        break;
    }
    case 1: { // Write
        const QByteArray data = input.Bytes();
        if (!Allocatable(model, data.size()))
            break;
        qint64 written = -1;
        try {
            written = stream.Write(data.constData(), data.size());
        } catch (const std::overflow_error&) {
            FuzzCheck(model.Position > TDVMemoryStream::MaxCapacity - data.size(), "only a write beyond the capacity overflows");
            break;
        }
        // An empty write past the end counts as storing: at position 5 it fills 3 bytes up to 5
        // with zeros, yet answers 0. At position 0 an empty write does nothing.
        const bool stores = model.Position >= 0 && model.Position + data.size() > 0;
        FuzzCheck(written == (stores ? data.size() : 0), "a write answers what it wrote");
        if (stores)
            FuzzCheck(model.Store(data), "a write within the capacity stores");
        break;
    }
    case 2: { // Read
        // Counts run from -8 to 247, so zero and negative ones are tried; the buffer keeps at
        // least one byte, so its pointer stays valid.
        const qint64 count = qint64(input.Byte()) - 8;
        std::vector<char> buffer(std::size_t(std::max<qint64>(count, 1)), '\x55');
        const qint64 read = stream.Read(buffer.data(), count);
        qint64 expected = 0;
        if (count > 0 && model.Position >= 0 && model.Position < model.Size())
            expected = std::min(count, model.Size() - model.Position);
        FuzzCheck(read == expected, "a read answers what it copied");
        FuzzCheck(expected == 0 || std::memcmp(buffer.data(), model.Bytes.data() + model.Position, std::size_t(expected)) == 0,
            "a read copies the content");
        model.Position += expected;
        break;
    }
    case 3: { // SetSize
        const qint64 size = input.Bool() ? Offset(input) : qint64(input.Byte()) * 1024;
        if (size > LargestFuzzedSize && size <= TDVMemoryStream::MaxCapacity)
            break;
        try {
            stream.SetSize(size);
        } catch (const std::overflow_error&) {
            FuzzCheck(size > TDVMemoryStream::MaxCapacity, "only a size beyond the capacity overflows");
            break;
        }
        model.Bytes.resize(std::size_t(std::max<qint64>(size, 0)), 0);
        // Position only moves back to the new end: cutting 100 bytes to 40 takes it from 70 to 40,
        // while a negative one stays.
        if (model.Position > model.Size())
            model.Position = model.Size();
        break;
    }
    case 4: // Clear
        stream.Clear();
        model = TModel();
        break;
    case 5: { // QIODevice::write
        const QByteArray data = input.Bytes();
        if (data.isEmpty() || !Allocatable(model, data.size()))
            break;
        const qint64 written = stream.write(data);
        // Here a refusal is -1, not an exception. The order of the test keeps a negative position
        // away from Store, which would index before the first byte.
        if (model.Position < 0 || !model.Store(data))
            FuzzCheck(written == -1, "a device write that cannot store fails");
        else
            FuzzCheck(written == data.size(), "a device write stores");
        break;
    }
    case 6: { // QIODevice::read
        const qint64 count = input.Byte();
        const QByteArray read = stream.read(count);
        qint64 expected = 0;
        if (model.Position >= 0 && model.Position < model.Size())
            expected = std::min(count, model.Size() - model.Position);
        FuzzCheck(read.size() == expected, "a device read answers what it copied");
        FuzzCheck(expected == 0 || std::memcmp(read.constData(), model.Bytes.data() + model.Position, std::size_t(expected)) == 0,
            "a device read copies the content");
        model.Position += expected;
        break;
    }
    case 7: { // LoadFromStream
        QByteArray data = input.Bytes();
        QBuffer source(&data);
        source.open(QIODevice::ReadOnly);
        // The source stands halfway, yet the model takes all of data: loading has to begin at the
        // source's start. The stream's own position stays unless it lies past the new end.
        source.seek(data.size() / 2);
        stream.LoadFromStream(source);
        model.Bytes.assign(data.begin(), data.end());
        if (model.Position > model.Size())
            model.Position = model.Size();
        break;
    }
    default: { // SaveToStream
        QByteArray saved;
        QBuffer target(&saved);
        target.open(QIODevice::WriteOnly);
        // All the content is expected wherever the stream's position is, and the Compare after
        // this step expects that position unmoved.
        stream.SaveToStream(target);
        FuzzCheck(saved == QByteArray(model.Bytes.data(), qsizetype(model.Bytes.size())), "saving writes the content");
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    TDVMemoryStream stream;
    TModel model;
    // Comparing after each step, even a skipped one, ties a difference to the operation that
    // caused it.
    for (int step = 0; step < 64 && !input.Empty(); ++step) {
        Step(input, stream, model);
        Compare(stream, model);
    }
    return 0;
}
