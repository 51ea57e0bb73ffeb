#include "kit/windows/file_dialog.h"

#include <limits>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>

#include "kit/controls/display_text.h"
#include "kit/kit.h"
#include "kit/windows/form_widget.h"
#include "kit/windows/window.h"

namespace velmora::kit {

namespace {

FileDialogAnswerer& answererSlot() {
    static FileDialogAnswerer a;
    return a;
}

QString fromPath(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string toPath(const QString& path) {
    const QByteArray b = QFile::encodeName(path);
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

std::string_view folderPart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// "Files (*.mp3)": the form in which Qt takes a file type with its patterns.
QString qtFilter(const FileFilter& f) {
    QString patterns = displayText(f.pattern);
    patterns.replace(';', ' ');
    return displayText(f.name) + " (" + patterns.simplified() + ")";
}

// The chooser itself: Qt's own dialog rather than the desktop's, so that the patterns match
// without regard to case on every desktop, only existing files of one folder can be chosen, and
// the dialog never changes the current folder.
std::vector<std::string> runDialog(const FileDialogRequest& r, QWidget* parent) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
    QFileDialog dialog(parent, displayText(r.title), fromPath(r.startFolder));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(r.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QStringList filters;
    for (const FileFilter& f : r.filters)
        filters << qtFilter(f);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The name box takes the names of every file chosen, however many: a line edit's own limit
    // (32,767 characters) would cut the list typed or shown there.
    if (auto* names = dialog.findChild<QLineEdit*>("fileNameEdit"))
        names->setMaxLength(std::numeric_limits<int>::max());
    if (dialog.exec() != QDialog::Accepted) return {};
    std::vector<std::string> chosen;
    for (const QString& p : dialog.selectedFiles())
        chosen.push_back(toPath(p));
    return chosen;
}

// Every run of "/" reduced to a single one.
std::string reduceDoubledSlashes(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

void setFileDialogAnswerer(FileDialogAnswerer answerer) {
    answererSlot() = std::move(answerer);
}

const FileDialogAnswerer& fileDialogAnswerer() {
    return answererSlot();
}

std::vector<std::string> finishChosenPaths(const std::vector<std::string>& reported) {
    std::vector<std::string> paths;
    paths.reserve(reported.size());
    for (const std::string& p : reported)
        paths.push_back(p.starts_with("//") ? p : reduceDoubledSlashes(p));
    return paths;
}

std::vector<std::string> GETFILE(const std::vector<FileFilter>& filters, const std::string& title,
                                 const std::string& startFolder, bool multiSelect,
                                 bool keepCurrentFolder) {
    FileDialogRequest r;
    r.filters = filters;
    r.title = title;
    r.startFolder = startFolder;
    r.multiSelect = multiSelect;
    r.keepCurrentFolder = keepCurrentFolder;
    Window* owner = Kit::instance().activeWindow();
    if (owner) r.owner = owner->handle();

    const QString before = QDir::currentPath();
    std::vector<std::string> paths;
    if (const FileDialogAnswerer& a = fileDialogAnswerer())
        paths = finishChosenPaths(a(r));
    else
        paths = finishChosenPaths(runDialog(r, owner ? owner->form() : nullptr));

    // The song tables are found in the current folder: it stays, whatever the chooser did,
    // unless the caller asked for the chosen files' folder.
    if (keepCurrentFolder) {
        if (QDir::currentPath() != before) QDir::setCurrent(before);
    } else if (!paths.empty() && paths.front().find('/') != std::string::npos) {
        const std::string_view folder = folderPart(paths.front());
        QDir::setCurrent(folder.empty() ? QStringLiteral("/") : fromPath(folder));
    }
    return paths;
}

}  // namespace velmora::kit
