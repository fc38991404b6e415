#include "version_block_fixture.h"

#include <QtEndian>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

QByteArray SampleBlock()
{
    TVersionBlockBuilder block;
    block.FixedInfo.dwFileVersionMS = VersionHigh(2, 1);
    block.FixedInfo.dwFileVersionLS = VersionLow(0, 17);
    block.FixedInfo.dwProductVersionMS = VersionHigh(3, 0);
    block.FixedInfo.dwProductVersionLS = VersionLow(1, 2);
    block.FixedInfo.dwFileFlagsMask = 0x3F;
    block.FixedInfo.dwFileFlags = 0x01 | 0x08 | 0x40; // debug, private build, outside the mask
    block.FixedInfo.dwFileOS = 0x40004;
    block.FixedInfo.dwFileType = 1;
    block.AddStringTable(0x0419, 1251);
    block.AddString(QStringLiteral("CompanyName"), QStringLiteral("Дравик"));
    block.AddString(QStringLiteral("FileVersion"), QStringLiteral("2, 1, 0, 17"));
    block.AddString(QStringLiteral("ProductName"), QStringLiteral("Пелмар"));
    block.AddString(QStringLiteral("ProductVersion"), QStringLiteral("3.0"));
    block.AddString(QStringLiteral("Comments"), QString());
    block.AddString(QStringLiteral("Build Host"), QStringLiteral("a=b"));
    block.AddBinary(QStringLiteral("Short"), QByteArray::fromHex("3412"));
    block.AddBinary(QStringLiteral("Word"), QByteArray::fromHex("78563412"));
    block.AddTranslation(0x0419, 1251);
    return block.Build();
}

qsizetype EntryOffset(const QByteArray& block, const QString& key)
{
    QByteArray pattern(reinterpret_cast<const char*>(key.utf16()), key.size() * 2);
    pattern.append(2, '\0');
    const qsizetype at = block.indexOf(pattern);
    return at < 0 ? -1 : at - 6;
}

void PutWord(QByteArray& block, qsizetype offset, std::uint16_t value)
{
    qToLittleEndian(value, block.data() + offset);
}

void PutDword(QByteArray& block, qsizetype offset, std::uint32_t value)
{
    qToLittleEndian(value, block.data() + offset);
}

TGuardedBlock::TGuardedBlock(const QByteArray& block) : FSize(block.size())
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t dataPages = (static_cast<std::size_t>(block.size()) + page - 1) / page + 1;
    FMappingSize = (dataPages + 1) * page;
    void* mapping = mmap(nullptr, FMappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::runtime_error("no memory for a guarded block");
    FMapping = static_cast<char*>(mapping);
    char* guard = FMapping + dataPages * page;
    mprotect(guard, page, PROT_NONE);
    char* data = guard - block.size();
    std::memcpy(data, block.constData(), static_cast<std::size_t>(block.size()));
    FData = data;
}

TGuardedBlock::~TGuardedBlock()
{
    munmap(FMapping, FMappingSize);
}

QByteArray TGuardedBlock::Bytes() const
{
    return QByteArray::fromRawData(FData, FSize);
}
