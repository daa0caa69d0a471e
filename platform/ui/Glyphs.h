#pragma once
#include <QIcon>

namespace ui {

// The buttons' pictures, drawn by the program itself.
enum class Glyph {
    New,       // a fresh sheet
    Edit,      // a pencil
    Release,   // a parcel leaving
    Print,     // a printer
    Delete,    // a red cross
    Exit,      // a door with an arrow
    All,       // a list
    Pending,   // a clock
    Day,       // a calendar page
    Products,  // a box
    Clients,   // two people
    Confirm,   // a green tick
    Cancel,    // a red circle struck through
    Search,    // a magnifying glass
    NewClient, // a person with a plus
};

// The glyph as a size x size icon (16 or 20 pixels in the program's windows).
QIcon drawGlyph(Glyph glyph, int size = 16);

}
