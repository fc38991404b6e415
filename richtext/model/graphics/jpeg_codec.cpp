#include "richtext/model/graphics/jpeg_codec.h"

#include "richtext/model/graphics/bmp_codec.h"

#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg reports errors through error_exit, which must not return: it jumps back to the
// function that started the work. Warnings count as errors, so a truncated stream is refused
// instead of being padded with grey.
struct TErrorManager
{
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<TErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->Message);
    std::longjmp(manager->Jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) { }

void InitErrors(TErrorManager& manager)
{
    jpeg_std_error(&manager.Base);
    manager.Base.error_exit = ErrorExit;
    manager.Base.emit_message = EmitMessage;
    manager.Base.output_message = OutputMessage;
    manager.Message[0] = 0;
}

// A small file can ask for a progressive picture of very many scans or for coefficient buffers
// far larger than its pixels: both are refused.
constexpr int MaxScans = 1000;
constexpr long MaxDecoderMemory = 512L * 1024 * 1024;

void LimitScans(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxScans) {
        auto* manager = reinterpret_cast<TErrorManager*>(cinfo->err);
        std::strcpy(manager->Message, "too many scans");
        std::longjmp(manager->Jump, 1);
    }
}

// A size libjpeg refuses is one beyond the picture limits: the error names it as such.
[[noreturn]] void Fail(const TErrorManager& manager, QSize size = QSize())
{
    if (size.isValid())
        DVCheckPictureSize(size.width(), size.height());
    throw EInvalidGraphic(std::string("JPEG error: ") + manager.Message);
}

// Decodes into Image, which the caller owns; answers false after a libjpeg error. Size is the
// header's size once it is read, also when libjpeg refuses it as too large. Only plain data lives in
// this frame while libjpeg may jump.
bool Decode(const QByteArray& data, bool headerOnly, QImage& image, QSize& size, TErrorManager& manager)
{
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    InitErrors(manager);
    cinfo.err = &manager.Base;
    if (setjmp(manager.Jump)) {
        if (manager.Base.msg_code == JERR_IMAGE_TOO_BIG)
            size = QSize(int(cinfo.image_width), int(cinfo.image_height));
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = MaxDecoderMemory;
    jpeg_progress_mgr progress;
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = LimitScans;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    size = QSize(int(cinfo.image_width), int(cinfo.image_height));
    if (headerOnly || cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > unsigned(DVMaxPictureSide)
        || cinfo.image_height > unsigned(DVMaxPictureSide)
        || (long long)cinfo.image_width * cinfo.image_height > DVMaxPicturePixels) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        std::strcpy(manager.Message, "not enough memory");
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool Encode(const QImage& source, int quality, unsigned char*& buffer, unsigned long& length, TErrorManager& manager)
{
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    InitErrors(manager);
    cinfo.err = &manager.Base;
    if (setjmp(manager.Jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &length);
    cinfo.image_width = JDIMENSION(source.width());
    cinfo.image_height = JDIMENSION(source.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar*>(source.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

QImage DVDecodeJPEG(const QByteArray& Data)
{
    TErrorManager manager;
    QImage image;
    QSize size;
    if (!Decode(Data, false, image, size, manager))
        Fail(manager, size);
    DVCheckPictureSize(size.width(), size.height());
    return image;
}

QSize DVJPEGSize(const QByteArray& Data)
{
    TErrorManager manager;
    QImage image;
    QSize size;
    if (!Decode(Data, true, image, size, manager))
        Fail(manager, size);
    DVCheckPictureSize(size.width(), size.height());
    return size;
}

QByteArray DVEncodeJPEG(const QImage& Image, int Quality)
{
    if (Image.isNull())
        return {};
    // Transparent pixels are put on white first, as a bitmap would show them.
    QImage source(Image.size(), QImage::Format_RGB32);
    source.fill(Qt::white);
    {
        QPainter painter(&source);
        painter.drawImage(0, 0, Image);
    }
    TErrorManager manager;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    const bool ok = Encode(source, Quality, buffer, length, manager);
    QByteArray result = ok ? QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(length)) : QByteArray();
    std::free(buffer);
    if (!ok)
        Fail(manager);
    return result;
}
