/*
 * Loads the pictures from the resources into one list whose positions equal the TProgramImage
 * values. ProgramImages builds the list on first use, and ProgramIcon takes single pictures from
 * it.
 */
#include "app/windows/support/program_images.h"

#include "platform/image_list.h"

#include <QPixmap>

#include <array>
#include <memory>

namespace {

struct TImageFile
{
    TProgramImage Image;
    const char* File;
};

// The order of the entries does not matter, because each names its own place. A new value must
// stay below ProgramImageCount, the size of the array it indexes.
constexpr TImageFile ImageFiles[] = {
    {piNewCollection, "00_new_collection.png"},   {piOpenCollection, "01_open_collection.png"},
    {piAddTestee, "02_add_testee.png"},           {piEditTestee, "03_edit_testee.png"},
    {piDeleteTestee, "04_delete_testee.png"},     {piFindTestee, "05_find_testee.png"},
    {piMoveTestee, "06_move_testee.png"},         {piTests, "07_tests.png"},
    {piAnswerSheet, "08_answer_sheet.png"},       {piResults, "09_results.png"},
    {piSettings, "10_settings.png"},              {piGroups, "11_groups.png"},
    {piHelp, "12_help.png"},                      {piWebPage, "13_web_page.png"},
    {piExport, "14_export.png"},                  {piProtectedCollection, "15_protected_collection.png"},
    {piRowMarker, "19_row_marker.png"},
};

QString ResourcePath(const char* file)
{
    return QStringLiteral(":/pelmar/images/") + QLatin1String(file);
}

std::unique_ptr<TImageList> LoadImages()
{
    QImage empty(16, 16, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    std::array<QImage, ProgramImageCount> images;
    // Every place starts as a transparent picture, so a gap or an unreadable file does not shift
    // later ones: piRowMarker remains at 19 although 16 to 18 have no file.
    images.fill(empty);
    for (const TImageFile& file : ImageFiles) {
        const QImage image(ResourcePath(file.File));
        if (!image.isNull())
            images[file.Image] = image;
    }
    auto list = std::make_unique<TImageList>(16, 16);
    for (const QImage& image : images)
        list->Add(image);
    return list;
}

} // namespace

TImageList& ProgramImages()
{
    // Initialised once; later calls return the same list.
    static const std::unique_ptr<TImageList> images = LoadImages();
    return *images;
}

QIcon ProgramIcon(TProgramImage image)
{
    return QIcon(QPixmap::fromImage(ProgramImages().Image(image)));
}

QImage ProductImage()
{
    return QImage(ResourcePath("product.png"));
}
