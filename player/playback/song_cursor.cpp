#include "player/playback/song_cursor.h"

#include "player/runtime/library.h"
#include "player/runtime/variables.h"
#include "player/tables/workarea/commands.h"

namespace velmora::playback {

bool inPlayerLayout() {
    return tables::SELECT("ARQ") == kPathArea && tables::SELECT("SINGLE") == kNameArea;
}

void selectArea(int area) {
    tables::DBSELECTAREA(rt::Value::integer(area));
}

std::string trimmedNome() {
    const rt::Value trimmed = rt::ALLTRIM(rt::readName("NOME"));
    return trimmed.isText() ? trimmed.text() : std::string();
}

bool skipWrapping() {
    tables::DBSKIP(1);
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
