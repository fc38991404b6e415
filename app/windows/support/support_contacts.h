// The project's own support addresses, shown in the About window and opened by the help menu.
#pragma once

#include <QString>

inline const QString SupportWebAddress = QStringLiteral("https://pelmar.example.org/");
inline const QString SupportEMail = QStringLiteral("support@pelmar.example.org");
inline const QString SupportPhone = QStringLiteral("+7 (000) 000-00-00");
