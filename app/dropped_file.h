#pragma once
// What may be dropped onto the window: exactly one file of the local file
// system. Several files, a folder, a remote address or plain text are not.

#include <optional>
#include <string>

#include <Qt>

class QMimeData;

// The path of the one local file that `data` carries; nothing otherwise.
std::optional<std::string> SingleLocalFile(const QMimeData* data);

// How the window takes a drop the source offers `possible` ways: a copy, or
// else a link; never a move, which would let the source delete the user's
// picture once it has been dropped. IgnoreAction when neither is offered.
Qt::DropAction ViewerDropAction(Qt::DropActions possible);
