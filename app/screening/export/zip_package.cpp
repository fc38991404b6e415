/*
 * Loads a zip archive into a list of named byte blocks, lets that list be searched and changed,
 * and writes it out as a new archive through libzip. Read and Write each hold a libzip handle only
 * for the length of the call, with a scope guard to discard it. Between the two calls the package
 * lives in FEntries alone, with no file open. Failures are raised as EPackageError, whose text
 * takes the cause from the ZipErrorText overloads where libzip has given one.
 */
#include "app/screening/export/zip_package.h"

#include "platform/event_guard.h"

#include <QFile>

#include <zip.h>

namespace {

// What a libzip error says, in Russian: the failure, and the system's reason when it gave one.
QString ZipErrorText(const zip_error_t* error)
{
    QString text;
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_RENAME: text = QStringLiteral("не удалось переименовать временный файл"); break;
    case ZIP_ER_CLOSE: text = QStringLiteral("не удалось закрыть файл"); break;
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL: text = QStringLiteral("ошибка позиционирования в файле"); break;
    case ZIP_ER_READ: text = QStringLiteral("ошибка чтения"); break;
    case ZIP_ER_WRITE: text = QStringLiteral("ошибка записи"); break;
    case ZIP_ER_CRC:
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPRESSED_DATA: text = QStringLiteral("данные повреждены"); break;
    case ZIP_ER_NOENT: text = QStringLiteral("файл не найден"); break;
    case ZIP_ER_EXISTS: text = QStringLiteral("файл уже существует"); break;
    case ZIP_ER_OPEN: text = QStringLiteral("файл не открывается"); break;
    case ZIP_ER_TMPOPEN: text = QStringLiteral("не удалось создать временный файл"); break;
    case ZIP_ER_MEMORY: text = QStringLiteral("недостаточно памяти"); break;
    case ZIP_ER_EOF: text = QStringLiteral("файл обрывается раньше конца"); break;
    case ZIP_ER_NOZIP: text = QStringLiteral("файл не является архивом ZIP"); break;
    case ZIP_ER_REMOVE: text = QStringLiteral("не удалось удалить файл"); break;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_MULTIDISK: text = QStringLiteral("архив такого вида не читается"); break;
    // A code without a case of its own is shown by number: 20 gives "ошибка архива ZIP 20".
    default: text = QStringLiteral("ошибка архива ZIP %1").arg(zip_error_code_zip(error)); break;
    }
    // Only for ZIP_ET_SYS is the second code an errno value; for a zlib failure it is zlib's own
    // code, which must not go to SystemErrorText.
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        text += QStringLiteral(": ") + SystemErrorText(zip_error_code_system(error));
    return text;
}

// For a failed zip_open, which leaves a code but no archive to ask. zip_error_init_with_code takes
// the system error from the current errno, so call this before anything else can change errno.
QString ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = ZipErrorText(&error);
    zip_error_fini(&error);
    return text;
}

// The error belongs to the archive, so the text must be built before the archive is discarded; in
// a throw it is, since the guards run only after the exception has been made.
QString ZipErrorText(zip_t* archive)
{
    return ZipErrorText(zip_get_error(archive));
}

const QString MimeTypeEntry = QStringLiteral("mimetype");

} // namespace

TZipPackage TZipPackage::Read(const QString& fileName)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!archive)
        throw EPackageError(QString("Файл %1 не может быть прочитан: %2.").arg(fileName, ZipErrorText(code)));
    // Discarding suits an archive that was only read: it frees the handle without writing, on the
    // normal return and on every throw below.
    auto closer = OnScopeExit([archive] { zip_discard(archive); });
    TZipPackage package;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The size must be known and at most 256 MiB (268435456 bytes) before a buffer of that
        // size is allocated; one byte more and the file is refused as damaged.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            stat.size > 256u * 1024 * 1024)
            throw EPackageError(QString("Файл %1 поврежден.").arg(fileName));
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file)
            throw EPackageError(QString("Файл %1 поврежден: %2.").arg(fileName, ZipErrorText(archive)));
        QByteArray data(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        // Closed before the count is checked, so that the throw for a short read leaves no entry
        // open. An empty entry passes with 0 bytes read against a size of 0.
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

// The reference points into FEntries: it ends with the package, and a SetEntry that adds an entry
// may move the list and leave it dangling. With equal names the first entry answers.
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
            // The entry keeps its place in the list, and so its place in the written package.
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
    // Covers the throws below, up to and including a failed zip_close, which leaves the handle for
    // the caller to discard.
    auto discard = OnScopeFail([archive] { zip_discard(archive); });
    // Pointers are sorted rather than entries, so no data is copied and FEntries keeps its order.
    // For content.xml, mimetype, styles.xml the result is mimetype, content.xml, styles.xml.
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
        // The archive takes the source over only when the add succeeds; after a failure it is
        // still ours to free.
        if (index < 0) {
            zip_source_free(source);
            throw EPackageError(QString("Файл %1 не может быть записан: %2.").arg(fileName, ZipErrorText(archive)));
        }
        // The closing 0 leaves the deflate level at libzip's default.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry->Name == MimeTypeEntry ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0)
        throw EPackageError(QString("Файл %1 не может быть записан: %2.").arg(fileName, ZipErrorText(archive)));
    // A successful zip_close has already freed the archive, so the guard must not touch it again.
    discard.Dismiss();
}
