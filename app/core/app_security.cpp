/*
 * Starts the held password at the default and enciphers each replacement.
 */
#include "app/core/app_security.h"

TAppSecurity::TAppSecurity()
{
    SetPsychologistPassword(DefaultPassword);
}

bool TAppSecurity::SetPsychologistPassword(const QString& password)
{
    return EncipherPassword(password, FPsychologistPassword);
}
