/*
 * Turns a drag's data into the path of one local file, and chooses how a drop is taken, copy
 * before link.
 */
#include "app/dropped_file.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

std::optional<std::string> SingleLocalFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
    const QString path = urls.front().toLocalFile();
    // An empty path or a folder is refused, so only a single file passes.
    if (path.isEmpty() || QFileInfo(path).isDir()) return std::nullopt;
    return path.toStdString();
}

Qt::DropAction ViewerDropAction(Qt::DropActions possible) {
    if (possible.testFlag(Qt::CopyAction)) return Qt::CopyAction;
    if (possible.testFlag(Qt::LinkAction)) return Qt::LinkAction;
    return Qt::IgnoreAction;
}
