// The process-wide values behind every control panel: the settings, the events, and the header and footer settings.
#pragma once

#include "richtext/interchange/actions/dv_actions.h"
#include "richtext/interchange/actions/print_actions.h"
#include "richtext/edit/control/custom_doc_view_edit.h"

#include <QColorDialog>
#include <QPointer>

#include <memory>

// The file commands read these values while they run, so a change takes effect at the next
// command. The unique_ptr members make the struct impossible to copy; pass it by reference.
struct TDVASettings
{
    bool UseXPThemes = true;
    QString DialogFontName = QStringLiteral("MS Sans Serif");
    // QPointer does not own its object and turns null when that object is destroyed, so test it
    // before each use.
    QPointer<TCustomDocViewEdit> DefaultControl;
    QPointer<QColorDialog> ColorDialog;
    TPenStyle TableGridStyle = TPenStyle::psDot;
    // MakeFileFilter uses this text only while DVFLocalizable is off; otherwise the current
    // language's message replaces it.
    QString DVFFilter = QStringLiteral("DocView Files (*.dvf)|*.dvf");
    QString DefaultExt = QStringLiteral("dvf");
    QString DVFormatTitle = QStringLiteral("DocView Format");
    // CanCloseDoc gives this name to an editor that has no document record yet.
    QString DefaultFileName = QStringLiteral("Untitled.dvf");
    TdvFileSaveFilter DefaultFileFormat = ffeDVF;
    int DefaultCustomFilterIndex = 1;
    bool AutoDeleteUnusedStyles = true;
    bool ActionsEnabled = true;
    bool UseHelpFiles = true;
    bool AddColorNameToHints = true;
    int DefaultMargin = 5;
    TColor DefaultColor = clWindow;
    QPointer<TDVPrint> DVPrint;
    bool ShowSoftPageBreaks = true;
    bool DVFLocalizable = true;
    bool XMLLocalizable = true;
    TDVASearchScope SearchScope = dvssAskUser;
    TDVAUserInterface UserInterface = dvauiFull;
    int FirstPageNumber = 1;
    TDVAEvents Events;
    // Made on first use.
    std::unique_ptr<THFInfo> Header;
    std::unique_ptr<THFInfo> Footer;
};

// The settings, made on first use.
TDVASettings& DVASettings();
