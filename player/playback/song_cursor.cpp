/*
 * Reads and moves the player's two work areas through the table layer. It checks the layout by
 * alias, selects an area, reads the current record's trimmed NOME, and skips records with or
 * without wrapping.
 */
#include "player/playback/song_cursor.h"

#include "runtime/library.h"
#include "runtime/variables.h"
#include "tables/workarea/commands.h"

namespace velmora::playback {

bool inPlayerLayout() {
    return tables::SELECT("ARQ") == kPathArea && tables::SELECT("SINGLE") == kNameArea;
}

void selectArea(int area, const SourcePlace& where) {
    tables::DBSELECTAREA(rt::Value::integer(area), where);
}

std::string trimmedNome() {
    const rt::Value trimmed = rt::ALLTRIM(rt::readName("NOME"));
    return trimmed.isText() ? trimmed.text() : std::string();
}

bool skipWrapping(const SourcePlace& where) {
    tables::DBSKIP(1, where);
    // In an empty table the skip also ends at end-of-file, so each call goes to the top and
    // reports a wrap.
    if (!tables::EOF_()) return false;
    tables::DBGOTOP();
    return true;
}

void moveTable(Move m) {
    switch (m) {
        case Move::Back:
            tables::DBSKIP(-1);
            break;
        case Move::On:
            tables::DBSKIP(1);
            break;
        case Move::Last:
            tables::DBGOBOTTOM();
            break;
    }
}

}  // namespace velmora::playback
