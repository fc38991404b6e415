#include "app/core/app_security.h"

TAppSecurity::TAppSecurity()
{
    SetPsychologistPassword(DefaultPassword);
}

bool TAppSecurity::SetPsychologistPassword(const QString& APassword)
{
    return EncipherPassword(APassword, FPsychologistPassword);
}
