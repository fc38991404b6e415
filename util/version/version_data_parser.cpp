/*
 * Reads a version block front to back into one result, and reports malformed data by throwing from
 * Bad. The constructor first decides between the 32-bit and the old form, since the header size,
 * key encoding and text handling depend on it. Parse then checks the root and hands each known
 * child to its reader, which returns the position where the walk goes on. FindVersionBlock
 * searches file bytes for a root key and uses the same parser to accept or reject each candidate.
 */
#include "util/version/version_data_parser.h"

#include "platform/code_page.h"
#include "util/support/ut_errors.h"
#include "util/support/ut_strings.h"

#include <QtEndian>

#include <algorithm>
#include <functional>

namespace {

[[noreturn]] void Bad()
{
    throw EUtFileVersionInfoError(QStringLiteral("File contains no version information"));
}

// Text of the old form, in the system's 8-bit code page.
QString AnsiText(QByteArrayView bytes)
{
    // Text that cannot be converted becomes an empty string and does not reject the block.
    return CodePageToText(CodePageSystem, bytes).value_or(QString());
}

// Rounds up to a multiple of 4, counted from the start of the block: 38 becomes 40, 40 stays.
qsizetype Align4(qsizetype pos)
{
    return (pos + 3) & ~qsizetype(3);
}

// One entry's header: where it starts and ends, its value and its key.
struct THeader
{
    qsizetype Start = 0;
    // One past the entry's last byte.
    qsizetype End = 0;
    // Aligned, so it can lie up to 3 bytes past End when the entry stops right after its key.
    qsizetype ValuePos = 0;
    // In bytes, except for text strings of the 32-bit form, where it counts characters.
    std::uint16_t ValueLength = 0;
    std::uint16_t Type = 1;
    QString Key;
};

class TParser
{
public:
    explicit TParser(const QByteArray& block) : FData(block)
    {
        // The form test reads bytes 4 and 5. In the old form these are the first key letters,
        // "VS", which read as 0x5356 and so are not below 2.
        if (FData.size() < 6)
            Bad();
        // Entries of the 32-bit form carry a type word (0 or 1) where the old form has its key.
        FWide = Word(4) < 2;
    }

    // Can be called once per parser, because the result is moved out at the end.
    TParsedVersionData Parse()
    {
        const THeader root = ReadHeader(0, FData.size());
        // The last condition guarantees the 52 bytes that ReadFixedInfo reads without checks of
        // its own.
        if (root.Key.compare(QLatin1String("VS_VERSION_INFO"), Qt::CaseInsensitive) != 0 ||
            root.ValueLength != VSFixedFileInfoSize || root.ValuePos + VSFixedFileInfoSize > root.End)
            Bad();
        ReadFixedInfo(root.ValuePos);
        qsizetype pos = Align4(root.ValuePos + VSFixedFileInfoSize);
        while (pos < root.End) {
            const THeader child = ReadHeader(pos, root.End);
            // Children start after the child's own value, or directly at ValuePos when it has
            // none. An unknown key ends the walk and keeps what was read so far.
            pos = Align4(ValueEnd(child));
            if (child.Key.compare(QLatin1String("StringFileInfo"), Qt::CaseInsensitive) == 0)
                pos = ReadStringTables(pos, child.End);
            else if (child.Key.compare(QLatin1String("VarFileInfo"), Qt::CaseInsensitive) == 0)
                pos = ReadTranslations(pos, child.End);
            else
                break;
        }
        return std::move(FResult);
    }

private:
    // Word and Dword do no bounds check, so callers must have compared the position with an
    // entry's end first.
    std::uint16_t Word(qsizetype pos) const
    {
        return qFromLittleEndian<std::uint16_t>(FData.constData() + pos);
    }

    std::uint32_t Dword(qsizetype pos) const
    {
        return qFromLittleEndian<std::uint32_t>(FData.constData() + pos);
    }

    // The header at pos; the entry must lie within limit, and its key within the entry.
    THeader ReadHeader(qsizetype pos, qsizetype limit) const
    {
        const qsizetype fixed = FWide ? 6 : 4;
        if (pos + fixed > limit)
            Bad();
        THeader h;
        h.Start = pos;
        const std::uint16_t length = Word(pos);
        if (length == 0 || pos + length > limit)
            Bad();
        h.End = pos + length;
        h.ValueLength = Word(pos + 2);
        h.Type = FWide ? Word(pos + 4) : 1;
        qsizetype keyEnd = pos + fixed;
        if (FWide) {
            while (keyEnd + 2 <= h.End && Word(keyEnd) != 0)
                keyEnd += 2;
            // Also rejects a length too short for the header, since keyEnd then starts beyond End.
            // A returned entry thus ends after its start, which keeps the loops over entries
            // moving forward.
            if (keyEnd + 2 > h.End)
                Bad();
            h.Key = Utf16At(pos + fixed, (keyEnd - pos - fixed) / 2);
            keyEnd += 2;
        } else {
            while (keyEnd < h.End && FData[keyEnd] != '\0')
                ++keyEnd;
            if (keyEnd >= h.End)
                Bad();
            h.Key = AnsiText(FData.mid(pos + fixed, keyEnd - pos - fixed));
            ++keyEnd;
        }
        // With a one-character key in the 32-bit form at position 0, the key ends at 10 and the
        // value starts at 12.
        h.ValuePos = Align4(keyEnd);
        return h;
    }

    // Where an entry's value ends: its value length in bytes must fit the entry.
    static qsizetype ValueEnd(const THeader& h)
    {
        if (h.ValueLength != 0 && h.ValuePos + h.ValueLength > h.End)
            Bad();
        return h.ValueLength == 0 ? h.ValuePos : h.ValuePos + h.ValueLength;
    }

    void ReadFixedInfo(qsizetype pos)
    {
        TVSFixedFileInfo& f = FResult.FixedInfo;
        std::uint32_t* fields[] = {&f.dwSignature,        &f.dwStrucVersion,     &f.dwFileVersionMS,
                                   &f.dwFileVersionLS,    &f.dwProductVersionMS, &f.dwProductVersionLS,
                                   &f.dwFileFlagsMask,    &f.dwFileFlags,        &f.dwFileOS,
                                   &f.dwFileType,         &f.dwFileSubtype,      &f.dwFileDateMS,
                                   &f.dwFileDateLS};
        for (std::uint32_t* field : fields) {
            *field = Dword(pos);
            pos += 4;
        }
        // Checked after the fields are stored, which does no harm because the exception discards
        // the result.
        if (f.dwSignature != 0xFEEF04BDu)
            Bad();
    }

    qsizetype ReadStringTables(qsizetype pos, qsizetype end)
    {
        while (pos < end) {
            const THeader table = ReadHeader(pos, end);
            if (table.ValueLength != 0)
                Bad();
            FResult.Languages.append(LanguageOfKey(table.Key));
            const int tableIndex = static_cast<int>(FResult.Languages.size()) - 1;
            // Strings follow the table's header directly, as a table has no value. The next table
            // is expected where the last string ended, rounded up to 4.
            pos = table.ValuePos;
            while (pos < table.End) {
                const THeader s = ReadHeader(pos, table.End);
                // Both arguments go into one arg call, so a "%2" inside a key is not replaced by
                // the value.
                FResult.ItemList.append(QStringLiteral("%1=%2").arg(s.Key, StringValue(s)));
                // Runs parallel to ItemList: the same index gives the item's table, itself an
                // index into Languages.
                FResult.ItemTables.append(tableIndex);
                pos = Align4(s.End);
            }
        }
        return pos;
    }

    qsizetype ReadTranslations(qsizetype pos, qsizetype end)
    {
        // Just the first entry is read. A "VarFileInfo" without room for one is malformed, whereas
        // an empty "StringFileInfo" is accepted.
        const THeader var = ReadHeader(pos, end);
        if (var.Key.compare(QLatin1String("Translation"), Qt::CaseInsensitive) == 0) {
            // Called for its check alone: it keeps the reads below inside the entry.
            ValueEnd(var);
            // Leftover bytes are ignored, so a value length of 10 gives two pairs.
            for (int i = 0; i < var.ValueLength / 4; ++i) {
                const std::uint32_t packed = Dword(var.ValuePos + 4 * i);
                FResult.Translations.append({static_cast<std::uint16_t>(packed & 0xFFFF),
                                             static_cast<std::uint16_t>(packed >> 16)});
            }
        }
        return Align4(end);
    }

    // A table key reduced to its hexadecimal digits: four of the language, four of the code page.
    static TLangIdRec LanguageOfKey(const QString& key)
    {
        QString digits;
        // The prefix must go before the digits are picked, because its "0" is itself a hex digit:
        // "0x040904B0" would otherwise yield nine.
        const QString withoutPrefixes = QString(key).remove(QLatin1String("0x"));
        for (QChar c : withoutPrefixes)
            if (CharIsHexDigit(c))
                digits.append(c);
        if (digits.size() != 8)
            Bad();
        return {digits.left(4).toUShort(nullptr, 16), digits.mid(4).toUShort(nullptr, 16)};
    }

    // count UTF-16 units at pos (which need not be aligned in memory).
    QString Utf16At(qsizetype pos, qsizetype count) const
    {
        QString text(count, Qt::Uninitialized);
        for (qsizetype i = 0; i < count; ++i)
            text[i] = QChar(Word(pos + 2 * i));
        return text;
    }

    // UTF-16 text of up to byteCount bytes at pos, cut at its first zero character.
    QString WideText(qsizetype pos, qsizetype byteCount) const
    {
        return StrResetLength(Utf16At(pos, byteCount / 2));
    }

    QString StringValue(const THeader& s) const
    {
        // Zero when ValuePos lies past End, so that no negative size reaches the reads below.
        const qsizetype room = std::max<qsizetype>(0, s.End - s.ValuePos);
        switch (s.Type) {
        case 1: {
            if (s.ValueLength == 0)
                return {};
            // Text stays within its entry; its value length counts characters.
            if (FWide)
                return WideText(s.ValuePos, std::min<qsizetype>(2 * qsizetype(s.ValueLength), room));
            // The old form takes its text up to the first zero or the entry's end; a non-zero
            // value length is not used as a limit.
            const QByteArray bytes = FData.mid(s.ValuePos, room);
            const qsizetype zero = bytes.indexOf('\0');
            return AnsiText(zero < 0 ? bytes : bytes.left(zero));
        }
        case 0: {
            ValueEnd(s);
            // One to four bytes are shown as a little-endian number with two digits per byte: 34
            // 12 gives "$1234", a single 0A gives "$0A". Longer values are read as UTF-16 text.
            if (s.ValueLength >= 1 && s.ValueLength <= 4) {
                std::uint32_t value = 0;
                for (int i = s.ValueLength - 1; i >= 0; --i)
                    value = (value << 8) | static_cast<std::uint8_t>(FData[s.ValuePos + i]);
                return QStringLiteral("$%1").arg(value, 2 * s.ValueLength, 16, QChar(u'0')).toUpper();
            }
            return s.ValueLength == 0 || !FWide ? QString() : WideText(s.ValuePos, s.ValueLength);
        }
        default:
            Bad();
        }
    }

    // A reference, so the caller's array must outlive the parser.
    const QByteArray& FData;
    bool FWide = true;
    TParsedVersionData FResult;
};

} // namespace

TParsedVersionData ParseVersionData(const QByteArray& block)
{
    return TParser(block).Parse();
}

QByteArray FindVersionBlock(QByteArrayView fileBytes)
{
    // The key of a block's root in the 32-bit form, with its closing zero.
    QByteArray key;
    // The view leaves out the literal's own zero, so 15 letters give 30 bytes, and the two zeros
    // added below make 32.
    for (char c : QByteArrayView("VS_VERSION_INFO"))
        key.append(c).append('\0');
    key.append(2, '\0');
    // Holds iterators into key, which must stay unchanged while the search runs.
    const std::boyer_moore_horspool_searcher searcher(key.cbegin(), key.cend());
    auto from = fileBytes.cbegin();
    while (true) {
        const auto found = std::search(from, fileBytes.cend(), searcher);
        if (found == fileBytes.cend())
            return {};
        // Set before the checks, so each rejected candidate resumes one byte further on and the
        // loop ends.
        from = found + 1;
        // The key follows three 16-bit words, so the block starts 6 bytes before it.
        const qsizetype start = (found - fileBytes.cbegin()) - 6;
        if (start < 0)
            continue;
        const auto word = [&](qsizetype pos) { return qFromLittleEndian<std::uint16_t>(fileBytes.data() + pos); };
        const qsizetype length = word(start);
        // Cheap tests on the root header come before the copy and full parse. The length test also
        // keeps the slice within the file.
        if (word(start + 2) != VSFixedFileInfoSize || word(start + 4) != 0 || start + length > fileBytes.size())
            continue;
        const QByteArray block = fileBytes.sliced(start, length).toByteArray();
        // The parsed data is dropped; what counts is whether it throws. A failure moves on to the
        // next match.
        try {
            ParseVersionData(block);
            return block;
        } catch (const EUtFileVersionInfoError&) {
        }
    }
}
