#include "util/password_cipher.h"

#include "platform/code_page.h"
#include "util/ut_cipher.h"

#include <QByteArray>
#include <QChar>
#include <QStringView>

#include <optional>

namespace {

// Base of the characters that keep a shifted byte without a character of its own.
constexpr char16_t KeptByteBase = 0xF000;

int PasswordCodePage()
{
    return SystemCodePage();
}

QChar StoredChar(unsigned char byte)
{
    if (byte != 0)
        if (const std::optional<QChar> ch = SingleByteChar(PasswordCodePage(), byte))
            return *ch;
    return QChar(char16_t(KeptByteBase + byte));
}

// The shifted byte a stored character stands for: a kept byte, a character of the code
// page, or a character of the same number (the form of earlier versions). "?" for a
// character that none of them can have written.
unsigned char StoredByte(QChar ch)
{
    const char16_t code = ch.unicode();
    if ((code & 0xFF00) == KeptByteBase)
        return static_cast<unsigned char>(code & 0xFF);
    const std::optional<QByteArray> bytes = TextToCodePageExact(PasswordCodePage(), QStringView(&ch, 1));
    if (bytes && bytes->size() == 1)
        return static_cast<unsigned char>(bytes->at(0));
    if (code <= 0xFF)
        return static_cast<unsigned char>(code);
    return '?';
}

} // namespace

QString PasswordCharsetMessage()
{
    return QStringLiteral("Пароль содержит символы, которые нельзя сохранить. "
                          "Используйте русские и латинские буквы, цифры и знаки препинания.");
}

bool IsPasswordStorable(const QString& password)
{
    return TextToCodePageExact(PasswordCodePage(), password).has_value();
}

bool EncipherPassword(const QString& password, QString& stored)
{
    const std::optional<QByteArray> plain = TextToCodePageExact(PasswordCodePage(), password);
    if (!plain)
        return false;
    TUtCaesarCipher cipher;
    cipher.SetDecoded(*plain);
    QString text;
    text.reserve(cipher.Encoded().size());
    for (char byte : cipher.Encoded())
        text.append(StoredChar(static_cast<unsigned char>(byte)));
    stored = text;
    return true;
}

QString DecipherPassword(const QString& stored)
{
    QByteArray shifted;
    shifted.reserve(stored.size());
    for (QChar ch : stored)
        shifted.append(static_cast<char>(StoredByte(ch)));
    TUtCaesarCipher cipher;
    cipher.SetEncoded(shifted);
    const QByteArray plain = cipher.Decoded();
    return CodePageToText(PasswordCodePage(), plain).value_or(QString::fromLatin1(plain));
}

QString RenewedStoredPassword(const QString& stored)
{
    QString renewed;
    if (!EncipherPassword(DecipherPassword(stored), renewed))
        return stored;
    return renewed;
}
