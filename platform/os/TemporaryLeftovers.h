#pragma once
// What a write through a named temporary file leaves beside its target when
// the program is killed: "<name>.XXXXXX<suffix>", the six characters Qt's
// tag (`IsTemporaryFileTag`).

#include <QString>
#include <QStringList>

namespace os {

// Removes those leftovers of `target` that are regular files (links stay),
// matched exactly, case included, except the ones `keep` names (absolute
// paths): temporaries still in use.
void RemoveTemporaryLeftovers(const QString& target, const QString& suffix = {}, const QStringList& keep = {});

}  // namespace os
