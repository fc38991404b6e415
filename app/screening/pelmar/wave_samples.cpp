/*
 * Turns the bytes of a wave file into mono floats at the caller's rate. DecodeWaveSamples walks
 * the RIFF chunks, remembers the format and, at the data chunk, sends the bytes through MixDown
 * and then Resample; input it cannot decode gives nullopt. ReadWaveSamples adds the file access
 * and turns a failed open or a nullopt into an exception that names the path.
 */
#include "app/screening/pelmar/wave_samples.h"

#include "app/core/workstation_error.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstring>

namespace {

std::uint32_t Le32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    // The bytes are read as unsigned so that values above 127 are not sign-extended. The top byte
    // is widened before its shift, which could otherwise reach the sign bit of an int.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::uint16_t Le16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

struct TWaveFormat
{
    int Channels = 0;
    int Rate = 0;
    int Bits = 0;
};

// The sample of channel 0..Channels-1 of frame, in -1..1.
float Sample(const char* frame, int bytes, int channel)
{
    // Samples of 8 bits are unsigned with silence at 128: 0 gives -1, 128 gives 0, 255 gives about
    // 0.99. Those of 16 bits are signed, so -32768 gives -1.
    if (bytes == 1)
        return (static_cast<unsigned char>(frame[channel]) - 128) / 128.0f;
    return static_cast<std::int16_t>(Le16(frame + 2 * channel)) / 32768.0f;
}

std::vector<float> MixDown(const char* data, std::size_t size, const TWaveFormat& format)
{
    const int bytes = format.Bits / 8;
    const std::size_t frameSize = static_cast<std::size_t>(bytes) * format.Channels;
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames.
    // frameSize is not zero, because the decoder lets through only 8 or 16 bits and at least one
    // channel.
    std::vector<float> mono(size / frameSize);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < format.Channels; ++c)
            sum += Sample(data + i * frameSize, bytes, c);
        mono[i] = sum / format.Channels;
    }
    return mono;
}

std::vector<float> Resample(const std::vector<float>& in, int fromRate, int toRate)
{
    if (fromRate == toRate || in.empty())
        return in;
    const auto count = static_cast<std::size_t>(static_cast<double>(in.size()) * toRate / fromRate);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The position of output sample i on the input's scale. From 22050 to 44100, sample 3 lies
        // at 1.5, halfway between inputs 1 and 2; beyond the last input its value is held.
        const double at = static_cast<double>(i) * fromRate / toRate;
        const auto k = static_cast<std::size_t>(at);
        const float next = k + 1 < in.size() ? in[k + 1] : in[k];
        out[i] = static_cast<float>(in[k] + (next - in[k]) * (at - static_cast<double>(k)));
    }
    return out;
}

} // namespace

std::optional<std::vector<float>> DecodeWaveSamples(const QByteArray& data, int Rate)
{
    const char* p = data.constData();
    const std::size_t size = static_cast<std::size_t>(data.size());
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0 || Rate <= 0)
        return std::nullopt;
    std::optional<TWaveFormat> format;
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::uint32_t chunkSize = Le32(p + at + 4);
        const char* body = p + at + 8;
        const std::size_t available = size - at - 8;
        if (std::memcmp(p + at, "fmt ", 4) == 0 && chunkSize >= 16 && available >= 16) {
            const TWaveFormat read{Le16(body + 2), static_cast<int>(Le32(body + 4)), Le16(body + 14)};
            if (Le16(body) != 1 || read.Channels < 1 || read.Rate < 1 || (read.Bits != 8 && read.Bits != 16))
                return std::nullopt;
            format = read;
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            if (!format)
                return std::nullopt;
            // The declared size is cut to the bytes present, so a file that ends early still gives
            // the samples it has.
            const std::vector<float> mono = MixDown(body, std::min<std::size_t>(chunkSize, available), *format);
            if (mono.empty())
                return std::nullopt;
            return Resample(mono, format->Rate, Rate);
        }
        if (chunkSize > available)
            break;
        // Chunks are padded to an even length: one of 5 bytes moves the position by 8 + 5 + 1 =
        // 14.
        at += 8 + chunkSize + (chunkSize & 1);
    }
    return std::nullopt;
}

std::vector<float> ReadWaveSamples(const QString& path, int Rate)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EWorkstationError(QString("Звуковой файл %1 не найден.").arg(QDir::toNativeSeparators(path)));
    std::optional<std::vector<float>> samples = DecodeWaveSamples(file.readAll(), Rate);
    if (!samples)
        throw EWorkstationError(
            QString("Звуковой файл %1 не может быть воспроизведен.").arg(QDir::toNativeSeparators(path)));
    return std::move(*samples);
}
