// The program's pictures: the image list the main window and the dialogs share, and the product picture.
#pragma once

#include <QIcon>
#include <QImage>

class TImageList;

// Places in the shared image list (16 by 16). Places 16 to 18 are empty.
enum TProgramImage {
    piNewCollection = 0,
    piOpenCollection = 1,
    piAddTestee = 2,
    piEditTestee = 3,
    piDeleteTestee = 4,
    piFindTestee = 5,
    piMoveTestee = 6,
    piTests = 7,
    piAnswerSheet = 8,
    piResults = 9,
    piSettings = 10,
    piGroups = 11,
    piHelp = 12,
    piWebPage = 13,
    piExport = 14,
    piProtectedCollection = 15,
    piRowMarker = 19,
};
constexpr int ProgramImageCount = 20;

// The shared list, loaded from the program's resources on first use.
TImageList& ProgramImages();
// A picture of the shared list as an icon for actions and buttons.
QIcon ProgramIcon(TProgramImage image);
// The product picture of the About window, 105 by 87.
QImage ProductImage();
