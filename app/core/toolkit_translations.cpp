#include "app/core/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>
#include <memory>

namespace {

// Texts the toolkit's Russian translation gets wrong: it labels inches as decimetres ("дм") and
// writes decimal points. The sources are the toolkit's own English texts.
const struct
{
    const char* Context;
    const char* Source;
    const char* Text;
} Corrections[] = {
    {"QPageSize", "Executive (7.5 x 10 in)", "Executive (7,5 x 10 дюйм.)"},
    {"QPageSize", "Executive (7.25 x 10.5 in)", "Executive (7,25 x 10,5 дюйм.)"},
    {"QPageSize", "Folio (8.27 x 13 in)", "Folio (8,27 x 13 дюйм.)"},
    {"QPageSize", "Fan-fold US (14.875 x 11 in)", "Fan-fold US (14,875 x 11 дюйм.)"},
    {"QPageSize", "Fan-fold German (8.5 x 12 in)", "Fan-fold German (8,5 x 12 дюйм.)"},
    {"QPageSize", "Fan-fold German Legal (8.5 x 13 in)", "Fan-fold German Legal (8,5 x 13 дюйм.)"},
    {"QPageSize", "%1 x %2 in", "%1 x %2 дюйм."},
    // A paper of the printer's own size, in the numbers of the system's language.
    {"QPageSize", "Custom (%1in x %2in)", "Особый (%L1 дюйм. x %L2 дюйм.)"},
    {"QPageSetupWidget", "Inches (in)", "Дюймы (дюйм.)"},
    {"QPageSetupWidget", "in", "дюйм."},
};

// The toolkit's Russian translation with its wrong texts put right.
class TToolkitTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        if (context && sourceText)
            for (const auto& correction : Corrections)
                if (std::strcmp(context, correction.Context) == 0 && std::strcmp(sourceText, correction.Source) == 0)
                    return QString::fromUtf8(correction.Text);
        return QTranslator::translate(context, sourceText, disambiguation, n);
    }
};

} // namespace

QTranslator* InstallToolkitTranslations(QCoreApplication& application)
{
    auto translator = std::make_unique<TToolkitTranslator>(&application);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator.release();
}
