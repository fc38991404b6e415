// Enumerations that item operations take: capabilities, draw states, alignments, actions and DVF read modes.
#pragma once

#include "platform/flag_set.h"

#include <QImage>

#include <functional>

class QWidget;

enum TDVItemState { dvisSpellChecked };
using TDVItemStates = TFlagSet<TDVItemState, std::uint8_t>;
static_assert(dvisSpellChecked < 8);

// Questions answered by GetBoolValue.
enum TDVItemBoolProperty {
    dvbpFullWidth,
    dvbpValid,
    dvbpRequiresDVFLines,
    dvbpDrawingChangesFont,
    dvbpCanSaveUnicode,
    dvbpAlwaysInText,
    dvbpImmediateControlOwner,
    dvbpResizable,
    dvbpResizeHandlesOutside,
    dvbpHasSubDVData,
    dvbpClickSelect,
    dvbpNoHTML_P,
    dvbpSwitchToAssStyleNo
};

// Questions answered by GetBoolValueEx, with the style sheet.
enum TDVItemBoolPropertyEx {
    dvbpDisplayActiveState,
    dvbpPrintToBMP,
    dvbpJump,
    dvbpAllowsFocus,
    dvbpHotColdJump,
    dvbpXORFocus,
    dvbpActualPrintSize
};

// The state given to painting.
enum TDVItemDrawState {
    dvidsSelected,
    dvidsCurrent,
    dvidsHover,
    dvidsPrinting,
    dvidsPreview,
    dvidsPreviewCorrection,
    dvidsControlFocused,
    dvidsCanUseCustomPPI,
    dvidsRTL,
    dvidsShowSpecialCharacters,
    dvidsDrawInplaceOnMainCanvas,
    dvidsPrintSimulation
};
using TDVItemDrawStates = TFlagSet<TDVItemDrawState>;

enum TDVEnterDirection { dvedLeft, dvedRight, dvedTop, dvedBottom };
enum TDVSubDVDataPos { dvdFirst, dvdLast, dvdChosenUp, dvdChosenDown, dvdNext, dvdPrev };
enum TDVEStyleConversionType {
    dvscParaStyle,
    dvscTextStyle,
    dvscParaStyleConversion,
    dvscTextStyleConversion,
    dvscParaStyleTemplate,
    dvscTextStyleTemplate
};

// How the DVF reader splits the next lines, and where it is in a record.
enum TDVFReadMode { rmText, rmBeforeBinary, rmBinary, rmBeforeUnicode, rmUnicode, rmAfterUnicode };
enum TDVFReadState { rstHeader, rstData, rstSkip };

// Item life notifications reported to the document.
enum TDVItemAction { dviaInserting, dviaInserted, dviaTextModifying, dviaDestroying, dviaMovingToUndoList };
// Control life notifications reported to the document.
enum TDVControlAction {
    dvcaAfterDVFLoad,
    dvcaDestroy,
    dvcaMoveToUndoList,
    dvcaMoveFromUndoList,
    dvcaDestroyInUndoList,
    dvcaBeforeDVFSave,
    dvcaAfterDVFSave
};

// Vertical alignment of a rectangle item in its line; stored as its ordinal.
enum TDVVAlign { dvvaBaseline, dvvaMiddle, dvvaAbsTop, dvvaAbsBottom, dvvaAbsMiddle };
inline constexpr int DVVAlignCount = 5;
// Styles of a horizontal line; stored as its ordinal.
enum TDVBreakStyle { dvbsLine, dvbsRectangle, dvbs3d, dvbsDotted, dvbsDashed };
inline constexpr int DVBreakStyleCount = 5;

enum TDVPaletteAction { dvpaDoNothing, dvpaAssignPalette, dvpaCreateCopies, dvpaCreateCopiesEx };
enum TDVLoadFormat { dvlfText, dvlfRTF, dvlfDVF, dvlfHTML, dvlfXML };

// Supplies the image printed for an embedded control (a null image: nothing is printed); the
// printing component plugs in here.
using TDVPrintComponentEvent = std::function<QImage(QWidget* PrintMe)>;
