/*
 * Builds the program's icon bundle from PNG images compiled into the executable, largest first.
 */
#include "ProgramIcon.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include "program_icon_data.h" // made by the build from resources/icon-*.png

wxIconBundle ProgramIcons()
{
    struct Image
    {
        const unsigned char* data;
        size_t size;
    };
    static const Image images[] = {
        {icon_256_png, sizeof icon_256_png}, {icon_128_png, sizeof icon_128_png},
        {icon_64_png, sizeof icon_64_png},   {icon_48_png, sizeof icon_48_png},
        {icon_32_png, sizeof icon_32_png},   {icon_24_png, sizeof icon_24_png},
        {icon_16_png, sizeof icon_16_png},
    };
    // Decoding PNG data needs the handler; it is added only when absent, so repeated calls
    // register it once.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxIconBundle bundle;
    for (const Image& image : images)
    {
        wxIcon icon;
        // Each image is decoded to a bitmap and copied into an icon of its own size.
        icon.CopyFromBitmap(wxBitmap::NewFromPNGData(image.data, image.size));
        bundle.AddIcon(icon);
    }
    return bundle;
}
