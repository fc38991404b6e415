// Options and formats of the HTML, RTF and text writers.
#pragma once

#include "platform/flag_set.h"

// HTML save options (bit value = 1 << ordinal).
enum TDVSaveOption {
    dvsoOverrideImages,          // 1
    dvsoFirstOnly,               // 2
    dvsoMiddleOnly,              // 4
    dvsoLastOnly,                // 8
    dvsoDefault0Style,           // 16
    dvsoNoHypertextImageBorders, // 32
    dvsoImageSizes,              // 64
    dvsoForceNonTextCSS,         // 128
    dvsoUseCheckpointsNames,     // 256
    dvsoMarkersAsText,           // 512
    dvsoInlineCSS,               // 1024
    dvsoNoDefCSSStyle,           // 2048
    dvsoUseItemImageFileNames,   // 4096
    dvsoXHTML,                   // 8192
    dvsoUTF8                     // 16384
};
using TDVSaveOptions = TFlagSet<TDVSaveOption>;

// The kind of output a piece of text is written for.
enum TDVSaveFormat { dvsfText, dvsfHTML, dvsfRTF, dvsfDVF };

// The places of an HTML page where the owner may add code of its own, in the order they are written.
enum TDVHTMLSaveArea { dv_thms_Head, dv_thms_BodyAttribute, dv_thms_Body, dv_thms_End };
// The places of RTF output where the owner may add code of its own.
enum TDVRTFSaveArea { dv_rtfs_TextStyle, dv_rtfs_ParaStyle, dv_rtfs_ListStyle, dv_rtfs_CellProps, dv_rtfs_RowProps, dv_rtfs_Doc };
