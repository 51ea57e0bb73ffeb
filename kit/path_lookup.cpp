/*
 * Resolves a program's file name one component at a time. Separators are unified to "/", and each
 * component is taken exactly when it exists, else by a case-insensitive scan of its folder. The
 * first component that matches nothing makes the whole result empty.
 */
#include "kit/path_lookup.h"

#include <QDir>
#include <QFileInfo>

#include "kit/names.h"
#include "kit/text.h"

namespace velmora::kit {

namespace {

QString join(const QString& dir, const QString& part) {
    // An empty dir stands for the current folder, so the part stays relative.
    if (dir.isEmpty()) return part;
    return dir.endsWith('/') ? dir + part : dir + "/" + part;
}

// The entry of folder dir ("" the current folder) named like part, exact first; empty when none.
QString findEntry(const QString& dir, const QString& part) {
    const QString exact = join(dir, part);
    if (QFileInfo::exists(exact)) return exact;
    const QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    const std::string want = nameKey(bytesOf(part));
    // Hidden and system entries are scanned too, sorted by name, so among several case-insensitive
    // matches the first in name order wins.
    const QStringList entries = d.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (nameKey(bytesOf(e)) == want) return join(dir, e);
    return QString();
}

}  // namespace

QString resolvePath(std::string_view name) {
    QString p = displayText(name);
    p.replace('\\', '/');
    if (p.isEmpty()) return QString();
    // A leading slash makes the path absolute; empty parts from doubled separators are skipped.
    QString dir = p.startsWith('/') ? QStringLiteral("/") : QString();
    const QStringList parts = p.split('/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // "." and ".." are joined as written rather than searched for; the next component's lookup
        // checks them.
        if (part == "." || part == "..") {
            dir = join(dir, part);
            continue;
        }
        dir = findEntry(dir, part);
        if (dir.isEmpty()) return QString();
    }
    return dir;
}

}  // namespace velmora::kit
