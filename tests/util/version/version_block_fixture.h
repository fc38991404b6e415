// Version blocks for the reader's tests: a sample block, entries found by key, and memory that
// ends at a guard page so that a read past a block's end stops the test program.
#pragma once

#include "util/version/version_block_builder.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// A block with one Russian table of seven strings, two binary strings and one translation.
QByteArray SampleBlock();

// The offset of the header of the first entry with this key (its UTF-16 key), -1 when absent.
qsizetype EntryOffset(const QByteArray& block, const QString& key);

void PutWord(QByteArray& block, qsizetype offset, std::uint16_t value);
void PutDword(QByteArray& block, qsizetype offset, std::uint32_t value);

// A copy of a block placed so that its last byte is the last readable byte before an
// inaccessible page; Bytes() refers to it without copying.
class TGuardedBlock
{
public:
    explicit TGuardedBlock(const QByteArray& block);
    ~TGuardedBlock();
    TGuardedBlock(const TGuardedBlock&) = delete;
    TGuardedBlock& operator=(const TGuardedBlock&) = delete;

    QByteArray Bytes() const;

private:
    char* FMapping = nullptr;
    std::size_t FMappingSize = 0;
    const char* FData = nullptr;
    qsizetype FSize = 0;
};
