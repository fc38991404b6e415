#include "app/screening/export/zip_package.h"

#include "platform/event_guard.h"

#include <QFile>

#include <zip.h>

namespace {

QString ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

const QString MimeTypeEntry = QStringLiteral("mimetype");

} // namespace

TZipPackage TZipPackage::Read(const QString& fileName)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!archive)
        throw EPackageError(QString("Файл %1 не может быть прочитан: %2.").arg(fileName, ZipErrorText(code)));
    auto closer = OnScopeExit([archive] { zip_discard(archive); });
    TZipPackage package;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            stat.size > 256u * 1024 * 1024)
            throw EPackageError(QString("Файл %1 поврежден.").arg(fileName));
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file)
            throw EPackageError(QString("Файл %1 поврежден: %2.").arg(fileName, QString::fromLocal8Bit(zip_strerror(archive))));
        QByteArray data(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(stat.size))
            throw EPackageError(QString("Файл %1 поврежден.").arg(fileName));
        package.FEntries.push_back({QString::fromUtf8(stat.name), data});
    }
    return package;
}

bool TZipPackage::HasEntry(const QString& name) const
{
    for (const TPackageEntry& entry : FEntries)
        if (entry.Name == name)
            return true;
    return false;
}

const QByteArray& TZipPackage::Entry(const QString& name) const
{
    for (const TPackageEntry& entry : FEntries)
        if (entry.Name == name)
            return entry.Data;
    throw EPackageError(QString("В пакете нет части %1.").arg(name));
}

void TZipPackage::SetEntry(const QString& name, const QByteArray& data)
{
    for (TPackageEntry& entry : FEntries)
        if (entry.Name == name) {
            entry.Data = data;
            return;
        }
    FEntries.push_back({name, data});
}

void TZipPackage::Write(const QString& fileName) const
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw EPackageError(QString("Файл %1 не может быть создан: %2.").arg(fileName, ZipErrorText(code)));
    auto discard = OnScopeFail([archive] { zip_discard(archive); });
    std::vector<const TPackageEntry*> order;
    for (const TPackageEntry& entry : FEntries)
        if (entry.Name == MimeTypeEntry)
            order.insert(order.begin(), &entry);
        else
            order.push_back(&entry);
    for (const TPackageEntry* entry : order) {
        // The data outlives zip_close, which is when libzip reads it.
        zip_source_t* source = zip_source_buffer(archive, entry->Data.constData(),
                                                 static_cast<zip_uint64_t>(entry->Data.size()), 0);
        if (!source)
            throw EPackageError(QString("Файл %1 не может быть записан.").arg(fileName));
        const zip_int64_t index =
            zip_file_add(archive, entry->Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            throw EPackageError(QString("Файл %1 не может быть записан: %2.")
                                    .arg(fileName, QString::fromLocal8Bit(zip_strerror(archive))));
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry->Name == MimeTypeEntry ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0)
        throw EPackageError(QString("Файл %1 не может быть записан: %2.")
                                .arg(fileName, QString::fromLocal8Bit(zip_strerror(archive))));
    discard.Dismiss();
}
