// Importing MP3 files into the song tables: the "Files Import" button of the library window.
//
// F_IMPORTAR lets the user choose MP3 files in the multi-select file dialog and appends one
// record per chosen file to each song table: the full path to ARQ (work area 1), the file name,
// the text after the path's last "/", to SINGLE (work area 2). The records are written in the
// rotated order of the dialog's list, 2, 3, ..., n, 1, so the k-th record of one import in ARQ
// and in SINGLE come from the same file. Then the tables go back to the player through
// OPENBASEX, and the library window's tab control gets the keyboard focus.
//
// The dialog starts in P_GETFILE: the user's documents folder when it is empty (the library
// window empties it at each opening), afterwards the folder of the first file of the previous
// import (paths::folderOf: "/" for a file in the root folder). A cancelled dialog appends nothing
// and leaves only ARQ open, in area 1; OPENBASEX is not run then. Results of the table operations
// are not tested: a table that cannot be opened ends the program through the error stop.
//
// An import changes both tables or neither. Both are opened before anything is appended; one
// that may not be written (its open failed quietly with code 32) stops the program with its open
// error, naming the file, before either table changes. The appends form one batch of the engine
// (tables::beginAppendBatch): a write that fails on the way, in a table or in one of its index
// bags, stops the program, and the stop's closing of the tables takes both back to the records
// they held before the import; the box says which file could not be written and why. A name
// longer than SINGLE's field is cut between characters.
//
// Every chosen file is imported whose full path fits NOME of the path table whole. A longer path
// would be stored cut and then name no file, or another one; such a file is stored in neither
// table, and after the import one warning box, owned by the library window, names the files
// left out and says why.
#pragma once

#include <string>
#include <vector>

#include "kit/windows/file_dialog.h"

namespace velmora::library {

void F_IMPORTAR();

// The dialog's file types: "Files" and "mp3 Files", both "*.mp3".
const std::vector<kit::FileFilter>& importFilters();

}  // namespace velmora::library
