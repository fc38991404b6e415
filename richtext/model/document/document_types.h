// Settings and state sets of documents: states, flags, viewer options, DVF and RTF options, load warnings.
#pragma once

#include "platform/flag_set.h"

// An ordinal is a bit position in TDVStates. The last one, dvstCreatingInplace, is 33, so the set
// does not fit into 32 bits and must not be passed through a plain int.
enum TDVState {
    dvstMakingSelection,
    dvstLineSelection,
    dvstDrawHover,
    dvstSkipFormatting,
    dvstFormattingPart,
    dvstIgnoreNextMouseDown,
    dvstChangingBkPalette,
    dvstCompletelySelected,
    dvstClearing,
    dvstDoNotMoveChildren,
    dvstForceStyleChangeEvent,
    dvstIgnoreNextChar,
    dvstDoNotTab,
    dvstDeselecting,
    dvstUnAssigningChosen,
    dvstNoScroll,
    dvstFinalizingUndo,
    dvstRTFSkipPar,
    dvstLoadingAsPartOfItem,
    dvstNoKillFocusEvents,
    dvstEditorUnformatted,
    dvstNameSet,
    dvstFirstParaAborted,
    dvstLastParaAborted,
    dvstInvalidSelection,
    dvstDoNotClearCurTag,
    dvstStartingDragDrop,
    dvstCanDragDropDeleteSelection,
    dvstKeyPress,
    dvstDoNotSaveContent,
    dvstPreserveSoftPageBreaks,
    dvstNoDBExitUpdate,
    // Looked up on the root document by GetDVFSaveScope, where it turns a full save into
    // dvfss_FullInPage.
    dvstSavingPage,
    dvstCreatingInplace
};
using TDVStates = TFlagSet<TDVState>;

// The role of a document (bit value = 1 << ordinal).
enum TDVFlag {
    dvflUseJumps,
    dvflTrim,
    dvflShareContents,
    dvflUseExternalLeading,
    dvflMouseXYAlwaysCorrect,
    dvflAllowCustomDrawItems,
    dvflPrinting,
    dvflRootEditor,
    dvflRoot,
    dvflDBDocViewEdit,
    dvflCanUseCustomPPI,
    dvflCanProcessGetText
};
using TDVFlags = TFlagSet<TDVFlag>;

// Options of the viewer, answered to its documents.
enum TDVOption {
    dvoAllowSelection,
    dvoSingleClick,
    dvoScrollToEnd,
    dvoClientTextWidth,
    dvoShowCheckpoints,
    dvoShowPageBreaks,
    dvoShowSpecialCharacters,
    dvoTagsArePChars,
    dvoAutoCopyText,
    dvoAutoCopyUnicodeText,
    dvoAutoCopyDVF,
    dvoAutoCopyImage,
    dvoAutoCopyRTF,
    dvoFormatInvalidate,
    dvoDblClickSelectsWord,
    dvoRClickDeselects,
    dvoDisallowDrag,
    dvoShowItemHints,
    dvoFastFormatting
};
using TDVOptions = TFlagSet<TDVOption>;
// Each bit is 1 << ordinal, so this mask sets ordinals 0, 2, 5, 9 to 15 and 18: selection,
// scrolling to the end, page breaks, automatic copying in every format but plain dvoAutoCopyText,
// format invalidation, both click options and fast formatting. A value inserted into the middle of
// TDVOption would silently change this meaning.
inline constexpr TDVOptions DVDefaultOptions = TDVOptions::FromBits(0x4FE25);

enum TDVFOption {
    dvfoSavePicturesBody,
    dvfoSaveControlsBody,
    dvfoIgnoreUnknownPicFmt,
    dvfoIgnoreUnknownCtrls,
    dvfoConvUnknownStylesToZero,
    dvfoConvLargeImageIdxToZero,
    dvfoSaveBinary,
    dvfoUseStyleNames,
    dvfoSaveBack,
    dvfoLoadBack,
    dvfoSaveTextStyles,
    dvfoSaveParaStyles,
    dvfoSaveLayout,
    dvfoLoadLayout,
    dvfoSaveDocProperties,
    dvfoLoadDocProperties
};
using TDVFOptions = TFlagSet<TDVFOption>;
// Sets ordinals 0, 1, 6, 14 and 15: the bodies of pictures and controls, binary saving, and both
// saving and loading of document properties. Styles, layout and background are left out by
// default.
inline constexpr TDVFOptions DVDefaultDVFOptions = TDVFOptions::FromBits(0xC043);

// Collected as a set, so a warning that occurs many times during one load is recorded once.
enum TDVFWarning {
    dvfwUnknownPicFmt,
    dvfwUnknownCtrls,
    dvfwConvUnknownStyles,
    dvfwConvLargeImageIdx,
    dvfwConvToUnicode,
    dvfwConvFromUnicode,
    dvfwInvalidPicture,
    dvfwUnknownStyleProperties
};
using TDVFWarnings = TFlagSet<TDVFWarning>;

enum TDVRTFOption {
    dvrtfSaveStyleSheet,
    dvrtfDuplicateUnicode,
    dvrtfSaveEMFAsWMF,
    dvrtfSaveJpegAsJpeg,
    dvrtfSaveBitmapDefault,
    dvrtfSaveEMFDefault,
    dvrtfSavePicturesBinary,
    dvrtfPNGInsteadOfBitmap,
    dvrtfSaveDocParameters,
    dvrtfSaveHeaderFooter
};
using TDVRTFOptions = TFlagSet<TDVRTFOption>;
// 14 is 2 + 4 + 8, which sets ordinals 1, 2 and 3: dvrtfDuplicateUnicode, dvrtfSaveEMFAsWMF and
// dvrtfSaveJpegAsJpeg. New options belong at the end of the enum, or this number has to be worked
// out again.
inline constexpr TDVRTFOptions DVDefaultRTFOptions = TDVRTFOptions::FromBits(14);

// Chosen separately for text styles and paragraph styles; a TDVRootData starts with
// dvf_sInsertMerge for both.
enum TDVFReaderStyleMode { dvf_sIgnore, dvf_sInsertMap, dvf_sInsertMerge };
// What a DVF, text or RTF save covers: the whole document, the selection, one printed page, or the
// whole document while a page is saved (list markers then keep the page's numbering).
enum TDVFSaveScope { dvfss_Full, dvfss_Selection, dvfss_Page, dvfss_FullInPage };
enum TDVLongOperation { dvloLoading, dvloConverting };
// Passed together with the operation and a percentage to the root's DoProgress.
enum TDVProgressStage { dvpstgStarting, dvpstgRunning, dvpstgEnding };
