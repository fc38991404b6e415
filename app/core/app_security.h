// The psychologist password: held enciphered, kept in the user database as "PsyPassword".
#pragma once

#include "util/password_cipher.h"

#include <QString>

// Read and Save work with any store that has the data module's
//   bool GetParam(const QString& ParamName, QString& Value);
//   bool SetParam(const QString& ParamName, const QString& Value);
// (the data module itself, or a fake in tests).
class TAppSecurity
{
public:
    static inline const QString ParamName = QStringLiteral("PsyPassword");
    static inline const QString DefaultPassword = QStringLiteral("608");

    // Holds the built-in default password.
    TAppSecurity();

    // The plain password.
    QString PsychologistPassword() const { return DecipherPassword(FPsychologistPassword); }
    // Stores password enciphered; false (the old one kept) when it has characters
    // that cannot be stored (see PasswordCharsetMessage).
    bool SetPsychologistPassword(const QString& password);
    // The enciphered form, as stored in the database.
    const QString& EncipheredPassword() const { return FPsychologistPassword; }

    // Takes the stored (enciphered) value when the store has exactly one "PsyPassword"
    // row; otherwise keeps the current password. Returns whether it was taken. A value in
    // an earlier stored form is held in today's, so that the next Save rewrites it.
    template <class TStore>
    bool Read(TStore& store)
    {
        QString value;
        if (!store.GetParam(ParamName, value))
            return false;
        FPsychologistPassword = RenewedStoredPassword(value);
        return true;
    }

    // Saves the enciphered password; the store's answer.
    template <class TStore>
    bool Save(TStore& store) const
    {
        return store.SetParam(ParamName, FPsychologistPassword);
    }

private:
    QString FPsychologistPassword;
};
