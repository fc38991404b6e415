#include "util/password_cipher.h"

#include "util/code_page_1251.h"
#include "util/ut_cipher.h"

#include <QByteArray>

QString PasswordCharsetMessage()
{
    return QStringLiteral("Пароль содержит символы, которые нельзя сохранить. "
                          "Используйте русские и латинские буквы, цифры и знаки препинания.");
}

bool IsPasswordStorable(const QString& APassword)
{
    QByteArray bytes;
    return TextToCp1251(APassword, bytes);
}

bool EncipherPassword(const QString& APassword, QString& AStored)
{
    QByteArray plain;
    if (!TextToCp1251(APassword, plain))
        return false;
    TUtCaesarCipher cipher;
    cipher.SetDecoded(plain);
    AStored = QString::fromLatin1(cipher.Encoded());
    return true;
}

QString DecipherPassword(const QString& AStored)
{
    QByteArray shifted;
    shifted.reserve(AStored.size());
    for (QChar ch : AStored) {
        unsigned char byte = 0;
        if (ch.unicode() <= 0xFF)
            byte = static_cast<unsigned char>(ch.unicode());
        else if (!Cp1251Byte(ch, byte))
            byte = '?';
        shifted.append(static_cast<char>(byte));
    }
    TUtCaesarCipher cipher;
    cipher.SetEncoded(shifted);
    return Cp1251ToText(cipher.Decoded());
}
