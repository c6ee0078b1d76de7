// Small site trees for the tests, written and compared in a compact form:
// "Top[G1[a,b],c]" (groups are the nodes given with children or marked '/').
#pragma once

#include "app/sites/SiteStore.h"

#include <QString>
#include <QStringList>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace lb::test {

// Builds a store from a shape such as "站点管理[Group/[a,b],c]"; a name
// ending in "/" or followed by "[" is a group. Each site's server name is its
// own name, so records can be followed as their nodes move.
TSiteStore MakeStore(const QString& shape);

// The shape of a store (groups without children keep their "/").
QString Shape(const TSiteStore& store);

// The node whose text is `text` (the first in pre-order).
TSiteNode* Find(const TSiteStore& store, const QString& text);

} // namespace lb::test
