// The frame a control draws around its client area.
#pragma once

enum TBorderStyle { bsNone, bsSingle };
