// The message catalogue of the document commands: registered languages, the current one, and lookups by message identifier.
#pragma once

#include "platform/colors.h"
#include "richtext/interchange/actions/dva_message_id.h"

#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>
#include <string>

using TDVALanguageName = QString;
// A font character set number: 0 western, 204 Cyrillic, 238 central European and so on.
using TFontCharset = int;

// One text per identifier; line breaks are single CR characters, placeholders "%s" and "%d".
using TDVAMessages = std::array<QString, DVAMessageCount>;

struct TDVALanguageInfo
{
    TDVALanguageName LanguageName;
    // The font character set the texts need.
    TFontCharset Charset = 0;
    // Not owned: static for the program's life.
    const TDVAMessages* Messages = nullptr;
    QString HelpFile;
};

// Setting a language that is not registered.
class EDVALanguageError : public std::runtime_error
{
public:
    explicit EDVALanguageError(const std::string& Message) : std::runtime_error(Message) { }
};

// The built-in languages register on first use of the catalogue, "English (US)" first and current.

// Appends a language; it becomes current when none is.
void DVARegisterLanguage(const TDVALanguageName& Name, TFontCharset Charset, const TDVAMessages* Messages,
                         const QString& HelpFile);
// Makes the first language of exactly that name current and refills the colour names; raises
// EDVALanguageError "Invalid language: <Name>" and keeps the current one when there is none.
void DVASetLanguage(const TDVALanguageName& Name);

QString DVAGetMessage(TDVAMessageID Id);
// " " + text + " ", for group-box and tab captions.
QString DVAGetMessagePadded(TDVAMessageID Id);
// The stored text itself.
const QString& DVAGetMessagePtr(TDVAMessageID Id);

// Pattern with its "%s" and "%d" placeholders replaced by Args in order (a missing argument leaves
// the placeholder, "%%" is a percent sign).
QString DVAFormat(const QString& Pattern, const QStringList& Args);

// Of the current language: its name (empty when none), charset (1 when none), help file.
TDVALanguageName DVAGetLanguageName();
TFontCharset DVAGetLanguageCharset();
QString DVAGetLanguageHelpFile();

// The registered languages in registration order.
int DVALanguageCount();
const TDVALanguageInfo& DVALanguage(int Index);

// The package's named colours: fixed colours whose names follow the current language.
struct TDVAColorInfo
{
    QString Name;
    TColor Color;
};
inline constexpr int DVAColorCount = 40;
const std::array<TDVAColorInfo, DVAColorCount>& DVAColorTable();
