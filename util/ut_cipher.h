// Text cipher components: the abstract keyed cipher and the byte-shift cipher.
#pragma once

#include "util/ut_component_base.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

class QIODevice;

// A keyed cipher over 8-bit strings, byte buffers, string lists, streams and files.
// Subclasses supply the byte transformation (Encode and Decode, in place). Key and
// Encoded are kept; Decoded is worked out from them on every read.
class TUtCustomCipher : public TUtComponent
{
public:
    explicit TUtCustomCipher(QObject* owner = nullptr);

    // Transform the Size bytes at Buf in place.
    virtual void Decode(const QByteArray& Key, std::uint8_t* Buf, std::size_t Size) = 0;
    virtual void Encode(const QByteArray& Key, std::uint8_t* Buf, std::size_t Size) = 0;

    // Every byte of Value (zero bytes included) transformed; same length.
    QByteArray EncodeString(const QByteArray& Key, const QByteArray& Value);
    QByteArray DecodeString(const QByteArray& Key, const QByteArray& Value);

    // Each non-empty entry replaced by its transformed form: both bytes of every
    // 16-bit character, low byte first. Empty entries stay empty.
    void EncodeList(const QByteArray& Key, QStringList& List);
    void DecodeList(const QByteArray& Key, QStringList& List);

    // The bytes from the current position to the end, transformed in place; the
    // stream ends at its end with its length unchanged. EReadError when the stream
    // yields fewer bytes than its size announces (nothing is written back),
    // EWriteError when the write-back fails.
    void EncodeStream(const QByteArray& Key, QIODevice& Stream);
    void DecodeStream(const QByteArray& Key, QIODevice& Stream);

    // The whole existing file transformed in place, opened for reading and writing
    // and locked against other openers. EFOpenError when it is missing or cannot be
    // opened or locked (nothing changes).
    void EncodeFile(const QByteArray& Key, const QString& FileName);
    void DecodeFile(const QByteArray& Key, const QString& FileName);

    const QByteArray& Key() const { return FKey; }
    void SetKey(const QByteArray& key) { FKey = key; }
    const QByteArray& Encoded() const { return FEncoded; }
    void SetEncoded(const QByteArray& encoded) { FEncoded = encoded; }
    // DecodeString of Key and Encoded / Encoded := EncodeString of Key and the value.
    QByteArray ReadDecoded();
    void WriteDecoded(const QByteArray& value);
    QByteArray Decoded() { return ReadDecoded(); }
    void SetDecoded(const QByteArray& value) { WriteDecoded(value); }
    // Whether Key and Encoded are persisted with the component (Decoded never is).
    bool ReadIsStored() const { return FIsStored; }
    void SetIsStored(bool isStored) { FIsStored = isStored; }

private:
    enum class TDirection { Encode, Decode };
    void Transform(TDirection direction, const QByteArray& key, std::uint8_t* buf, std::size_t size);
    QByteArray TransformString(TDirection direction, const QByteArray& key, const QByteArray& value);
    void TransformList(TDirection direction, const QByteArray& key, QStringList& list);
    void TransformStream(TDirection direction, const QByteArray& key, QIODevice& stream);
    void TransformFile(TDirection direction, const QByteArray& key, const QString& fileName);

    QByteArray FEncoded;
    QByteArray FKey;
    bool FIsStored = true;
};

// Shifts every byte by the key: the number in Key when it is a whole number from 1 to
// 255, else 13. Encode adds the shift modulo 256, Decode subtracts it.
class TUtCaesarCipher : public TUtCustomCipher
{
public:
    using TUtCustomCipher::TUtCustomCipher;

    void Decode(const QByteArray& Key, std::uint8_t* Buf, std::size_t Size) override;
    void Encode(const QByteArray& Key, std::uint8_t* Buf, std::size_t Size) override;

    // The shift a key gives.
    static std::uint8_t ShiftOfKey(const QByteArray& Key);
};
