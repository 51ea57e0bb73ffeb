// The file-open dialog: the user picks one or several existing files of one folder, and the
// program gets their full paths.
//
// GETFILE shows the dialog (or hands the request to the installed answerer), then passes what
// the chooser reported through finishChosenPaths(). Every chosen file comes back, however many
// were chosen and however long their names are. Paths are bytes in the file system's encoding,
// with "/" as the folder separator.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::kit {

// One entry of the dialog's file-type list.
struct FileFilter {
    std::string name;     // "Files"
    std::string pattern;  // "*.mp3"; several patterns separated by ";"
};

struct FileDialogRequest {
    std::vector<FileFilter> filters;  // the first one preselected
    std::string title;
    std::string startFolder;
    bool multiSelect = false;
    bool keepCurrentFolder = true;
    int64_t owner = 0;  // handle of the window that owns the dialog, 0 for none
};

// The chooser's own answer: the full paths of the chosen files in the order it reports them;
// empty for Cancel or a failure.
using FileDialogAnswerer = std::function<std::vector<std::string>(const FileDialogRequest&)>;

// Tests stand in for the user here; an empty answerer brings the real dialog back.
void setFileDialogAnswerer(FileDialogAnswerer answerer);
const FileDialogAnswerer& fileDialogAnswerer();

// What GETFILE makes of the chooser's answer: every path, in the chooser's order; in a path
// that does not begin with "//", every doubled "/" is reduced to one (a run of them to a single
// "/"); a path beginning with "//" is kept exactly as reported.
std::vector<std::string> finishChosenPaths(const std::vector<std::string>& reported);

// The modal file-open dialog, owned by the program's active window, titled `title`, with the
// file types `filters` (the first preselected), starting in `startFolder` with an empty name
// box. It accepts existing files only; with `multiSelect` several files of one folder. With
// `keepCurrentFolder` the process's current folder is the same afterwards; without it the
// current folder becomes the chosen files' folder. Cancel or any failure: an empty list.
std::vector<std::string> GETFILE(const std::vector<FileFilter>& filters, const std::string& title,
                                 const std::string& startFolder, bool multiSelect,
                                 bool keepCurrentFolder);

}  // namespace velmora::kit
