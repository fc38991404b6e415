// The editor control's option sets and the kinds its events and commands take.
#pragma once

#include "platform/flag_set.h"

enum TDVEditorOption {
    dvoClearTagOnStyleApp,
    dvoCtrlJumps,
    dvoDoNotWantReturns,
    dvoDoNotWantShiftReturns,
    dvoWantTabs,
    dvoAutoSwitchLang,
    dvoHideReadOnlyCaret,
    dvoNoImageResize,
    dvoNoCaretHighlightJumps
};
using TDVEditorOptions = TFlagSet<TDVEditorOption>;

// The formats an editor takes from drag and drop.
enum TDVDragDropFormat { dvddDVF, dvddRTF, dvddText, dvddUnicodeText, dvddBitmap, dvddMetafile, dvddURL, dvddFiles };
using TDVDragDropFormats = TFlagSet<TDVDragDropFormat>;

// Every format but URLs (191).
inline constexpr TDVDragDropFormats DVDefaultAcceptDragDropFormats = TDVDragDropFormats::FromBits(191);
inline constexpr TDVEditorOptions DVDefaultEditorOptions{dvoCtrlJumps, dvoWantTabs};

enum TDVGetOutDirection { dvdLeft, dvdUp, dvdRight, dvdDown, dvdTop, dvdBottom };

// What the handler of dropped files did with them.
enum TDVDropFileAction { dvdfNone, dvdfInsert, dvdfLink };
