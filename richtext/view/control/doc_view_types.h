// Settings types of the viewer control: border, vertical placement, Tab navigation, animation, live spelling, search options (the checkpoint event kind is the formatted document's).
#pragma once

#include "platform/flag_set.h"

// The frame of the control: none or a single sunken line.
enum class TDVFrameStyle { bsNone, bsSingle };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TDVTabNavigationType { dvtnNone, dvtnTab, dvtnCtrlTab };
enum TDVAnimationMode { dvaniDisabled, dvaniManualStart, dvaniOnFormat };
enum TDVLiveSpellingMode { dvlspManualStart, dvlspOnChange };
enum TDVYesNoAuto { dvynaNo, dvynaYes, dvynaAuto };
enum TDVSearchOption { dvsroMatchCase, dvsroDown, dvsroWholeWord, dvsroFromStart };
using TDVSearchOptions = TFlagSet<TDVSearchOption>;
